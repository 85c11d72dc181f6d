#pragma once
// The master's run on the main window's port: it writes the request the scheduler names,
// reads the reply by the port's wake until it is whole or its time-out, and counts it. The
// port's write is logged, so the line log pairs each request with its reply. Nothing waits:
// each step comes from a timer or the port's wake.
#include <cstdint>
#include <functional>
#include <vector>

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include "app/master/ScanListFile.h"
#include "polling/ScanReply.h"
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
    // The last reply read for `entry` (its outcome, values and why it failed).
    const polling::CScanReply& LastReply(std::size_t entry) const { return m_lastReplies[entry]; }

    std::function<void()> m_onChange;         // after each exchange
    std::function<bool()> m_foreignWaits;     // a send of the main window waits for the line
    std::function<void()> m_onLineFree;       // the line is free for that send

private:
    std::int64_t Now() const { return m_clock.nsecsElapsed(); }
    void Step();
    void Send(std::size_t entry);
    void ReadReply();
    void Drop();

    CSerialPort& m_port;
    polling::CScanScheduler m_scheduler;
    std::vector<polling::CScanEntry> m_entries;
    std::vector<std::vector<std::uint8_t>> m_requests;
    std::vector<polling::CScanReply> m_lastReplies;
    double m_pauseChars = 3.5;
    std::vector<std::uint8_t> m_received;
    std::size_t m_waitingEntry = 0;
    QTimer* m_pTimer = nullptr;
    QElapsedTimer m_clock;
};
