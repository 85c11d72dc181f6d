#pragma once
// The master's run on the main window's port: it writes the request the scheduler names,
// reads the reply by the port's wake until it is whole or its time-out, and counts it. The
// port's write is logged, so the line log pairs each request with its reply. Nothing waits:
// each step comes from a timer or the port's wake.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include <QDateTime>

#include <QObject>
#include <QString>

#include "app/master/ScanListFile.h"
#include "linedata/Chunk.h"
#include "polling/ScanReply.h"
#include "polling/ScanReplyEnd.h"
#include "polling/ScanScheduler.h"

class CSerialPort;
class QTimer;

class CScanRun : public QObject {
public:
    CScanRun(CSerialPort& port, QObject* pParent = nullptr);

    // Takes the list's entries and timing; a run stops and the counts start again.
    void SetList(const CScanList& list);
    // Starts; an empty text when it did, else why not (a request that cannot be made).
    QString Start();
    void Stop();
    bool IsRunning() const { return m_scheduler.Running(); }

    // The port has news: what came is read.
    void OnWake();
    // Whether another sender may write now: no request waits and the pause is over.
    bool LineFree() const;
    // Another sender wrote now; the pause follows it too.
    void OnForeignSend();

    const polling::CScanScheduler& Scheduler() const { return m_scheduler; }
    // The entry `entry` as the run took it.
    const polling::CScanEntry& Entry(std::size_t entry) const { return m_entries[entry]; }
    // The last reply read for `entry` (its outcome, values and why it failed).
    const polling::CScanReply& LastReply(std::size_t entry) const { return m_lastReplies[entry]; }
    // When the last reply that carried values came for `entry`; null before one.
    const QDateTime& Updated(std::size_t entry) const { return m_updated[entry]; }

    // A write of the register table: `values` at `address`, for the entry in `row` as it is
    // now, waiting `timeoutMs` for its reply.
    struct CWrite {
        polling::CScanEntry entry;
        std::size_t row = 0;
        int address = 0;
        std::vector<std::uint16_t> values;
        int timeoutMs = 1000;
    };
    // Sends the write as the next exchange, at once when the line is free; an empty text when
    // it went or waits for the line, else why not.
    QString Write(CWrite write);
    // Whether the run reads the port now: a request or a write waits for its reply.
    bool Reading() const;
    // The last write's row, address and verdict (its reply, or why it failed).
    struct CWritten {
        std::size_t row = 0;
        int address = 0;
        polling::CScanReply reply;
    };
    const std::optional<CWritten>& LastWrite() const { return m_lastWrite; }
    std::function<void()> m_onWritten;

    std::function<void()> m_onChange;         // after each exchange
    std::function<bool()> m_foreignWaits;     // a send of the main window waits for the line
    std::function<void()> m_onLineFree;       // the line is free for that send

private:
    // CLOCK_MONOTONIC, as the port stamps its reads.
    std::int64_t Now() const;
    void Step();
    void Send(std::size_t entry);
    std::optional<polling::CReplyFound> TakeReply(const polling::CScanEntry& entry,
                                                  std::span<const std::uint8_t> request, bool bWaitOver);
    void ReadReply();
    void Drop();
    void SendWrite();
    void ReadWriteReply(bool bWaitOver);
    void EndWrite(polling::CScanReply reply);

    CSerialPort& m_port;
    polling::CScanScheduler m_scheduler;
    std::vector<polling::CScanEntry> m_entries;
    std::vector<std::vector<std::uint8_t>> m_requests;
    std::vector<polling::CScanReply> m_lastReplies;
    std::vector<QDateTime> m_updated;
    struct CPendingWrite {
        CWrite write;
        std::vector<std::uint8_t> bytes;
        bool bSent = false;
    };
    std::optional<CPendingWrite> m_write;
    std::optional<CWritten> m_lastWrite;
    double m_pauseChars = 3.5;
    std::int64_t m_gapNs = 0;  // the frame gap, which ends a reply of raw text
    std::vector<std::uint8_t> m_received;
    linedata::CStamp m_lastArrived;  // of the last byte received
    polling::ELineEcho m_lineEcho = polling::ELineEcho::kUnknown;
    std::size_t m_waitingEntry = 0;
    std::int64_t m_waitEndsNs = 0;
    QTimer* m_pTimer = nullptr;
    QTimer* m_pWriteTimer = nullptr;
    QTimer* m_pSilenceTimer = nullptr;  // the line may have fallen silent after a reply
};
