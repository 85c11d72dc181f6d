#pragma once
// The signals that end the program the way closing its window does: SIGINT, SIGTERM, SIGHUP.
// They are blocked in every thread and read from a descriptor on the window's thread, so a
// signal never cuts a handler short: the window closes by its usual path, the port is released
// and the profile is written.
#include <functional>
#include <memory>

class QSocketNotifier;

// Blocks the stop signals in the calling thread and in every thread it starts later; call it
// first in main, before Qt starts a thread. False when the mask cannot be set.
bool BlockStopSignals();

class CStopSignals {
public:
    // Calls `onStop` on the window's thread for each stop signal that arrives while this lives.
    explicit CStopSignals(std::function<void()> onStop);
    ~CStopSignals();
    CStopSignals(const CStopSignals&) = delete;
    CStopSignals& operator=(const CStopSignals&) = delete;

    // The first stop signal received, 0 while none has come.
    int Received() const { return m_nSignal; }

private:
    void OnReadable();

    std::function<void()> m_onStop;
    int m_nFd = -1;
    int m_nSignal = 0;
    std::unique_ptr<QSocketNotifier> m_pNotifier;
};

// Runs `work` on a thread of its own and waits for it or for a stop signal, whichever comes
// first: 0 once `work` has ended, else the signal. `work` is then left running, and the caller
// must end the process soon, before anything `work` uses is gone. The stop signals must be
// blocked (BlockStopSignals).
int RunUnlessStopped(std::function<void()> work);

// Ends the process by `nSignal` with that signal's default action, so that whoever started it
// sees how the run ended.
[[noreturn]] void EndBySignal(int nSignal);
