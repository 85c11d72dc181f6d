/*
 * One signal set serves every function here: while BlockStopSignals keeps it blocked, arriving
 * signals stay pending until a signalfd reads them. CStopSignals does that from Qt's event loop,
 * RunUnlessStopped from a poll that also watches its worker's eventfd. EndBySignal lifts the block
 * again for the one signal it raises.
 */
#include "app/StopSignals.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <thread>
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
    // Non-blocking, because OnReadable reads until nothing is left and would otherwise hang the
    // window's thread on its last read.
    m_nFd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (m_nFd < 0)
        return;
    m_pNotifier = std::make_unique<QSocketNotifier>(m_nFd, QSocketNotifier::Read);
    QObject::connect(m_pNotifier.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
}

CStopSignals::~CStopSignals()
{
    // The notifier goes before the descriptor it watches is closed.
    m_pNotifier.reset();
    if (m_nFd >= 0)
        close(m_nFd);
}

void CStopSignals::OnReadable()
{
    signalfd_siginfo info{};
    while (read(m_nFd, &info, sizeof info) == ssize_t(sizeof info)) {
        // Later signals call m_onStop again but do not replace the first number.
        if (m_nSignal == 0)
            m_nSignal = int(info.ssi_signo);
        if (m_onStop)
            m_onStop();
    }
}

int RunUnlessStopped(std::function<void()> work)
{
    const sigset_t set = StopSignalSet();
    const int nSignals = signalfd(-1, &set, SFD_CLOEXEC);
    const int nDone = eventfd(0, EFD_CLOEXEC);
    // Without both descriptors the work runs on the calling thread, and a stop signal cannot cut
    // the wait short.
    if (nSignals < 0 || nDone < 0) {
        for (int fd : {nSignals, nDone})
            if (fd >= 0)
                close(fd);
        work();
        return 0;
    }
    // nDone is captured by value, since a detached worker outlives this frame.
    std::thread worker([work = std::move(work), nDone] {
        work();
        eventfd_write(nDone, 1);
    });
    pollfd fds[2] = {{nDone, POLLIN, 0}, {nSignals, POLLIN, 0}};
    while (poll(fds, 2, -1) < 0 && errno == EINTR) {
    }
    signalfd_siginfo info{};
    // Finished work wins when both are ready: the result is 0 and the signal stays pending.
    if (fds[0].revents == 0 && read(nSignals, &info, sizeof info) == ssize_t(sizeof info)) {
        // The process ends soon: the work and its descriptor are left to that end.
        worker.detach();
        close(nSignals);
        return int(info.ssi_signo);
    }
    worker.join();
    close(nSignals);
    close(nDone);
    return 0;
}

void EndBySignal(int nSignal)
{
    std::signal(nSignal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, nSignal);
    // Still blocked, the signal only becomes pending here; the unblocking below delivers it, by
    // then with its default action.
    raise(nSignal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    // Only reached where the signal's default action does not end the process.
    _exit(128 + nSignal);
}
