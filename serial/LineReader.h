#pragma once
// The line reader: a thread that waits on an open port's descriptor and, while the line is
// recorded, reads what arrives at once, stamps each read and keeps the bytes in a bounded queue
// for the port's Read. A full queue stops the reading, so the bytes wait in the driver and
// nothing is dropped. While the line is not recorded a few bytes stay in the driver, and Read
// takes them from there as without a reader; once they reach kReserveBytes the thread queues
// all the driver has, since a driver may hold no more than a few kilobytes between two Reads.
//
// The port object uses it from one thread; the queue, the recorded events and the hang-up
// flag are the only state shared with the reader thread, all behind one lock.
#include "serial/LineEvent.h"
#include "serial/LineSettings.h"
#include "serial/LineWake.h"
#include "serial/ReserveLook.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace serial {

class CLineReader {
public:
    static constexpr std::size_t kQueueBytes = 65536;
    // The thread's name, as ps, top and a debugger show it.
    static constexpr const char* kThreadName = "line reader";

    // Starts the thread on `fd`, which stays owned by the caller and open until this ends.
    // `wake`, when given, hears of each arrival and of the hang-up, and outlives this.
    CLineReader(int fd, const CLineConfig& line, bool record, CLineWake* wake = nullptr);
    // Wakes the thread and waits for it to end; bytes still queued are lost with it.
    ~CLineReader();
    CLineReader(const CLineReader&) = delete;
    CLineReader& operator=(const CLineReader&) = delete;

    // The port's Read: at most `count` bytes already received, queued ones first and then, while
    // the thread does not take them at once, those still in the driver; never waits.
    unsigned Read(void* buffer, unsigned count);
    // What Read would find now.
    unsigned Waiting() const;

    // While on, each read is also kept as an event; turning it off discards pending events.
    void Record(bool on);
    // A write to keep among the events, in the order of its `taken` stamp.
    void AddSent(LineEvent event);
    // Moves the pending events to the end of `out`, oldest first.
    void TakeEvents(std::vector<LineEvent>& out);

    // The thread saw a hang-up or an error on the descriptor, and has ended.
    bool HasHungUp() const { return m_bHungUp; }

private:
    // What the thread does with the bytes in the driver.
    enum class EIntake {
        kStopped,  // nothing: it ends, or was never started
        kAtOnce,   // reads them as they arrive, the line being recorded
        kReserve,  // leaves them until they reach kReserveBytes
        kHeld,     // leaves them: the queue is full or the device hung up
    };

    bool WatchBoth();
    void CloseFds();
    void Run();
    EIntake Intake() const;
    EIntake CurrentIntake() const;
    short LookAtReserve(std::optional<ReserveLook>& last);
    short Wait(short events, int timeoutMs);
    void ReadArrived(EIntake expected);
    void Wake();

    const int m_nFd;
    const CLineConfig m_line;
    CLineWake* const m_pLineWake;
    int m_nWakeFd = -1;
    int m_nPollFd = -1;
    // The thread's alone: the events the descriptor is watched for (-1 before the first wait),
    // and whether an edge was taken with bytes perhaps left in the driver.
    short m_nArmed = -1;
    bool m_bEdgeTaken = false;
    mutable std::mutex m_mutex;
    std::deque<unsigned char> m_queue;
    std::vector<LineEvent> m_events;
    bool m_bRecord = false;
    bool m_bStop = false;
    std::atomic<bool> m_bHungUp{false};
    std::thread m_thread;
};

}  // namespace serial
