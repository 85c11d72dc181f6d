#pragma once
// The frame window's table over the line log: one row per closed frame, oldest first, and a
// last row for the received frame still open. The log's notes are rows of their own between
// the frames, "溢出 3 次", with no number and not selectable. The rows follow the log only when
// Sync is called, in one batch of removals at the top and one of insertions at the bottom, so
// that a view redraws once per batch however many frames came; a note that comes before the
// open frame is inserted above it on its own.
#include <array>
#include <cstdint>
#include <deque>

#include <QAbstractTableModel>

#include "linelog/LineLog.h"
#include "app/frames/FrameCells.h"
#include "polling/PollLog.h"

class CFrameModel : public QAbstractTableModel {
public:
    // The bytes cell's marked bytes among those it shows: a QList<int> of their offsets.
    static constexpr int kMarkedBytesRole = Qt::UserRole + 1;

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
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The frame a row shows, or null when the log no longer holds it (the rows wait for Sync).
    const linelog::CFrame* FrameAt(int row) const;
    // The note a row shows, or null for a frame's row.
    const linelog::CLineNote* NoteAt(int row) const;
    // The received frame still growing, whose cells change from one Sync to the next.
    bool IsOpen(const linelog::CFrame& frame) const { return &frame == m_log.Open(); }

private:
    // A row stands for a frame index or a note as of the last Sync, so that rows the log has
    // moved on from between two Syncs show nothing rather than another frame.
    linelog::CRowItem ItemAt(int row) const;
    // The frame of that index while the log holds it.
    const linelog::CFrame* FrameOf(std::uint64_t index) const;
    QVariant NoteData(const linelog::CLineNote& note, frames::Column column, int role) const;

    // The steps of Sync. The rows of the frames the log dropped go at the top. The notes the
    // log has beyond those shown are taken: a note that grew, or one that comes before rows
    // shown already, is told to the views at once; the index in the log's notes of the first
    // not yet taken is returned, to come at the bottom with the new frames. FollowEnd says
    // whether rows came or went at the end.
    void DropTop();
    std::size_t TakeNotes();
    bool FollowEnd(std::size_t nextNote);

    // The pairing, decoding and response time of a frame.
    QString PollCell(const linelog::CFrame& frame, frames::Column column) const;
    // A request that timed out or a frame nobody asked for: its pair cell stands out.
    bool Missed(const linelog::CFrame& frame) const;

    // What a row shows, to tell which of its cells a Sync changed. A frame's number, time,
    // interval and direction are fixed from its first byte on: only the cells after them are
    // kept, which also spares making the time text at every Sync.
    static constexpr int kFirstChanging = int(frames::Column::Length);
    struct RowLook {
        std::uint64_t index = 0;  // 0 for none
        bool note = false;
        bool bad = false;         // drawn red as a whole
        std::array<QString, frames::kColumnCount - kFirstChanging> cells;
        bool operator==(const RowLook&) const = default;
    };
    RowLook LookOf(int row) const;
    // Reports the cells of the last row that differ from what was last shown of it.
    void ReportLastRowChange();

    const linelog::CLineLog& m_log;
    polling::CPollLog* m_pPoll = nullptr;  // Sync takes from it which rows' pairing changed
    std::uint64_t m_nFirstIndex = 1;  // the frame index of the first frame's row
    int m_nRows = 0;
    std::deque<linelog::CLineNote> m_notes;  // as the rows show them
    RowLook m_lastShown;  // the last row as the views were last told of it
};
