#pragma once
// A precise timer whose ticks come on time to the kernel's clock. Qt waits for its timers in
// whole milliseconds, rounded up, so each tick of a precise QTimer came 0 to 1 ms after it was
// due, and a 10 ms period showed gaps from 9 to 11 ms. Here each tick of a QTimer arms a timer
// descriptor for that tick's due time plus kLead, and `onTick` runs when it expires: the period
// stays exact, every tick comes the same short lead after the QTimer's own due time, and one
// that Qt delays beyond the lead runs at once. Without a timer descriptor the ticks come as
// the QTimer's do.
//
// A tick that runs later than half the period after it was due restarts the period from that
// tick, as a timer that does not queue missed ticks would: the next tick then comes a whole
// period later instead of catching up, so two ticks are never closer than half the period.
#include <chrono>
#include <cstdint>
#include <functional>

#include <QObject>
#include <QTimer>

class QSocketNotifier;

class CExactTimer : public QObject {
public:
    static constexpr std::chrono::microseconds kLead{1200};

    CExactTimer(QObject* pParent, std::function<void()> onTick);
    ~CExactTimer() override;
    CExactTimer(const CExactTimer&) = delete;
    CExactTimer& operator=(const CExactTimer&) = delete;

    // Restarts the period from now; a tick armed but not yet run is dropped.
    void Start(int nIntervalMs);
    void Stop();
    bool IsActive() const { return m_pTimer->isActive(); }

private:
    void Arm();
    void Fire();
    void RunTick(std::int64_t nDueNs);

    std::function<void()> m_onTick;
    // Beside this object under its parent, as the window's other timers are; deleted with it.
    QTimer* m_pTimer;
    int m_nFd = -1;
    QSocketNotifier* m_pNotifier = nullptr;
    std::int64_t m_nStartNs = 0;  // CLOCK_MONOTONIC, the start of the period's count
    std::int64_t m_nDueNs = 0;    // the tick the descriptor is armed for
};
