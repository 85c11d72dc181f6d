#pragma once
// How the port's reading thread wakes the thread that uses the port: an eventfd that thread
// watches. It is written on a hang-up always, and on an arrival only once it was armed, so
// that a thread reading a busy line is not woken by each read. Made with the port object and
// kept for its life, so the descriptor a watcher holds stays valid across Open and Close.
#include <atomic>

namespace serial {

class CLineWake {
public:
    CLineWake();
    ~CLineWake();
    CLineWake(const CLineWake&) = delete;
    CLineWake& operator=(const CLineWake&) = delete;

    // Readable while a wake is pending; -1 when none could be made.
    int Fd() const { return m_nFd; }
    // The next arrival wakes the watcher. After arming, the watcher looks once more at what
    // waits: what came before the arming wakes nobody.
    void Arm() { m_bArmed = true; }
    // The reading thread's side.
    void Arrived();
    void HungUp();
    // The watcher's side: clears the pending wakes.
    void Take();

private:
    void Signal();

    int m_nFd = -1;
    std::atomic<bool> m_bArmed{false};
};

}  // namespace serial
