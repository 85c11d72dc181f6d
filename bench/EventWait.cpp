/*
 * Waits in an event loop until Quit is called or time runs out, and reads a monotonic clock.
 */
#include "EventWait.h"

#include <QTimer>

namespace bench {

void CEventWait::Quit()
{
    m_bQuit = true;
    QMetaObject::invokeMethod(&m_loop, &QEventLoop::quit, Qt::QueuedConnection);
}

bool CEventWait::Run(std::chrono::milliseconds timeout)
{
    // Quitting a loop that has not started does nothing, so an early Quit is remembered by the
    // flag.
    if (m_bQuit)
        return true;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &m_loop, &QEventLoop::quit);
    timer.start(timeout);
    m_loop.exec();
    return m_bQuit;
}

double NowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace bench
