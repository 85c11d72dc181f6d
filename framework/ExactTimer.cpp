/*
 * Each timeout of a precise QTimer arms a timer descriptor, and the callback runs when that
 * expires. Start records the start time, Arm derives the tick's due time from it, Fire reads the
 * expiry, and RunTick restarts a late period before calling back.
 */
#include "framework/ExactTimer.h"

#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace {

constexpr std::int64_t kNsPerMs = 1000000;

std::int64_t MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// 0 disarms the descriptor.
void ArmAt(int fd, std::int64_t nDueNs)
{
    // it_interval stays zero, so each arming expires once.
    itimerspec spec{};
    spec.it_value.tv_sec = time_t(nDueNs / 1000000000);
    spec.it_value.tv_nsec = long(nDueNs % 1000000000);
    timerfd_settime(fd, nDueNs > 0 ? TFD_TIMER_ABSTIME : 0, &spec, nullptr);
}

}  // namespace

CExactTimer::CExactTimer(QObject* pParent, std::function<void()> onTick)
    : QObject(pParent), m_onTick(std::move(onTick)), m_pTimer(new QTimer(pParent)),
      m_nFd(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC))
{
    m_pTimer->setTimerType(Qt::PreciseTimer);
    connect(m_pTimer, &QTimer::timeout, this, &CExactTimer::Arm);
    if (m_nFd < 0)
        return;
    m_pNotifier = new QSocketNotifier(m_nFd, QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &CExactTimer::Fire);
}

CExactTimer::~CExactTimer()
{
    delete m_pTimer;
    delete m_pNotifier;
    if (m_nFd >= 0)
        close(m_nFd);
}

void CExactTimer::Start(int nIntervalMs)
{
    Stop();
    m_nStartNs = MonotonicNs();
    m_pTimer->start(nIntervalMs);
}

void CExactTimer::Stop()
{
    m_pTimer->stop();
    if (m_nFd >= 0)
        ArmAt(m_nFd, 0);
}

void CExactTimer::Arm()
{
    // The QTimer's ticks are due at whole periods from the start.
    const std::int64_t nPeriodNs = std::int64_t(m_pTimer->interval()) * kNsPerMs;
    // The integer division drops the lateness: with a 10 ms period, a timeout handled 20.7 ms
    // after the start is due at 20 ms.
    const std::int64_t nDueNs = m_nStartNs + (MonotonicNs() - m_nStartNs) / nPeriodNs * nPeriodNs;
    if (m_nFd < 0) {
        RunTick(nDueNs);
        return;
    }
    m_nDueNs = nDueNs;
    ArmAt(m_nFd, nDueNs + std::chrono::nanoseconds(kLead).count());
}

void CExactTimer::Fire()
{
    // Reading clears the expiry, which would otherwise keep the notifier firing. After a Stop the
    // non-blocking read fails, so no tick runs.
    std::uint64_t nExpired = 0;
    if (read(m_nFd, &nExpired, sizeof nExpired) == sizeof nExpired)
        RunTick(m_nDueNs);
}

void CExactTimer::RunTick(std::int64_t nDueNs)
{
    const std::int64_t nNowNs = MonotonicNs();
    const int nIntervalMs = m_pTimer->interval();
    if (nNowNs - nDueNs > std::int64_t(nIntervalMs) * kNsPerMs / 2) {
        m_nStartNs = nNowNs;
        m_pTimer->start(nIntervalMs);
    }
    // Comes last, so that a Start or Stop made by the callback is not overridden by the restart
    // above.
    m_onTick();
}
