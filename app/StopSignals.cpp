/*
 * Turns stop signals into ordinary event-loop calls. BlockStopSignals has to come first, since a
 * signal that is not blocked takes its normal action and does not wait for the descriptor.
 */
#include "app/StopSignals.h"

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace {

sigset_t StopSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int nSignal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&set, nSignal);
    return set;
}

}  // namespace

bool BlockStopSignals()
{
    const sigset_t set = StopSignalSet();
    return pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0;
}

CStopSignals::CStopSignals(std::function<void()> onStop) : m_onStop(std::move(onStop))
{
    const sigset_t set = StopSignalSet();
    m_nFd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (m_nFd < 0)
        return;
    m_pNotifier = std::make_unique<QSocketNotifier>(m_nFd, QSocketNotifier::Read);
    QObject::connect(m_pNotifier.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
}

CStopSignals::~CStopSignals()
{
    // The notifier goes before its descriptor is closed, so it never watches a closed one.
    m_pNotifier.reset();
    if (m_nFd >= 0)
        close(m_nFd);
}

void CStopSignals::OnReadable()
{
    signalfd_siginfo info{};
    // Reads until the non-blocking descriptor is empty, as several signals may be waiting.
    while (read(m_nFd, &info, sizeof info) == ssize_t(sizeof info)) {
        if (m_nSignal == 0)
            m_nSignal = int(info.ssi_signo);
        if (m_onStop)
            m_onStop();
    }
}

void EndBySignal(int nSignal)
{
    std::signal(nSignal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, nSignal);
    // Still blocked, the signal stays pending until the unblocking below delivers it with its
    // default action.
    raise(nSignal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    // Only reached where the signal's default action does not end the process.
    _exit(128 + nSignal);
}
