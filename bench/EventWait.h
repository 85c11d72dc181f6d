#pragma once
// Runs the event loop until Quit (from any thread) or a time-out. Unlike Qt Test's waits it
// never sleeps between events, so the timers under measurement fire on time.
#include <atomic>
#include <chrono>

#include <QEventLoop>

namespace bench {

class CEventWait {
public:
    // Safe from any thread; a Quit before Run makes Run return at once.
    void Quit();
    // True when Quit came before the time-out.
    bool Run(std::chrono::milliseconds timeout);

private:
    QEventLoop m_loop;
    std::atomic<bool> m_bQuit{false};
};

// Milliseconds on the steady clock, for time stamps taken on different threads.
double NowMs();

}  // namespace bench
