#include "app/PortWatch.h"

#include <unistd.h>

#include "serial/SerialPort.h"

namespace {

// Follows links: a by-id link whose device went away leads nowhere.
bool PathExists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

}  // namespace

CPortWatch::CPortWatch(CSerialPort& port, std::function<void(EChange)> onChange, QObject* pParent)
    : QObject(pParent), m_port(port), m_onChange(std::move(onChange))
{
    m_timer.setInterval(kLookEvery);
    connect(&m_timer, &QTimer::timeout, this, &CPortWatch::Look);
}

void CPortWatch::Follow()
{
    m_bWaiting = !m_port.IsOpen() && !PathExists(m_port.DevicePath());
    if (m_port.IsOpen() || m_bWaiting)
        m_timer.start();
    else
        m_timer.stop();
}

void CPortWatch::Look()
{
    const std::string path = m_port.DevicePath();
    if (!m_bWaiting) {
        if (!m_port.HasHungUp() && PathExists(path))
            return;
        m_port.Close();
        m_bWaiting = true;
        m_onChange(EChange::kLost);
        return;
    }
    if (!PathExists(path))
        return;
    // Right after a device appears its permissions may not be set yet: a failed open is
    // tried again at the next look.
    if (m_port.Open()) {
        m_bWaiting = false;
        m_onChange(EChange::kReopened);
    } else {
        m_port.Close();
    }
}
