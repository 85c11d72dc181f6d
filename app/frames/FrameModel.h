#pragma once
// The frame window's table over the line log: one row per closed frame, oldest first, and a
// last row for the received frame still open. The rows follow the log only when Sync is
// called, in one batch of removals at the top and one of insertions at the bottom, so that a
// view redraws once per batch however many frames came.
#include <cstdint>

#include <QAbstractTableModel>

#include "linelog/LineLog.h"
#include "app/frames/FrameCells.h"
#include "polling/PollLog.h"

class CFrameModel : public QAbstractTableModel {
public:
    // `poll` gives the pairing columns; without it they stay empty.
    explicit CFrameModel(const linelog::CLineLog& log, polling::CPollLog* poll = nullptr,
                         QObject* pParent = nullptr);

    // Brings the rows up to what the log holds now.
    void Sync();
    // The log was cleared: no row stands any more, and numbering starts again.
    void Restart();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The frame a row shows, or null when the log no longer holds it (the rows wait for Sync).
    const linelog::Frame* FrameAt(int row) const;
    // The received frame still growing, whose cells change from one Sync to the next.
    bool IsOpen(const linelog::Frame& frame) const { return &frame == m_log.Open(); }

private:
    // A row stands for a frame index, so that rows the log has moved on from between two
    // Syncs show nothing rather than another frame.
    std::uint64_t IndexOf(int row) const { return m_nFirstIndex + std::uint64_t(row); }

    // The pairing, decoding and response time of a frame.
    QString PollCell(const linelog::Frame& frame, frames::Column column) const;
    // A request that timed out or a frame nobody asked for: its pair cell stands out.
    bool Missed(const linelog::Frame& frame) const;

    const linelog::CLineLog& m_log;
    polling::CPollLog* m_pPoll = nullptr;  // Sync takes from it which rows' pairing changed
    std::uint64_t m_nFirstIndex = 1;  // the frame index of row 0
    int m_nRows = 0;
};
