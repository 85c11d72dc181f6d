#pragma once
// A precise timer whose ticks come on time to the kernel's clock. Qt waits for its timers in
// whole milliseconds, rounded up, so each tick of a precise QTimer came 0 to 1 ms after it was
// due, and a 10 ms period showed gaps from 9 to 11 ms. Here each tick of the QTimer arms a timer
// descriptor for that tick's due time plus kLead, and `onTick` runs when it expires: the period
// stays exact, every tick comes the same short lead after the QTimer's own due time, and one
// that Qt delays beyond the lead runs at once. Without a timer descriptor the ticks come as
// the QTimer's do.
#include <chrono>
#include <cstdint>
#include <functional>

#include <QTimer>

class QSocketNotifier;

class CExactTimer : public QTimer {
public:
    static constexpr std::chrono::microseconds kLead{1200};

    CExactTimer(QObject* pParent, std::function<void()> onTick);
    ~CExactTimer() override;
    CExactTimer(const CExactTimer&) = delete;
    CExactTimer& operator=(const CExactTimer&) = delete;

    // Restarts the period from now; a tick armed but not yet run is dropped.
    void Start(int nIntervalMs);
    void Stop();

private:
    void Arm();
    void Fire();

    std::function<void()> m_onTick;
    int m_nFd = -1;
    QSocketNotifier* m_pNotifier = nullptr;
    std::int64_t m_nStartNs = 0;  // CLOCK_MONOTONIC
};
