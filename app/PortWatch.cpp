#include "app/PortWatch.h"

#include <unistd.h>

#include "serial/SerialPort.h"

CPortWatch::CPortWatch(CSerialPort& port, std::function<void(EChange)> onChange, QObject* pParent)
    : QObject(pParent), m_port(port), m_onChange(std::move(onChange)), m_pathWatch([this] { Check(); }, this),
      m_retry(
          port,
          [this] {
              m_onChange(EChange::kReopened);
              WatchOpen();
          },
          this)
{
}

void CPortWatch::Follow()
{
    m_retry.Aim();
    if (m_port.IsOpen()) {
        m_retry.Stop();
        WatchOpen();
        return;
    }
    m_bWatching = false;
    m_pathWatch.Stop();
    if (CPortRetry::CanPass(m_port.TakeResult()))
        m_retry.Start();
    else
        m_retry.Stop();
}

// The path is watched before it is looked at, so a change in between is not missed. A pty's
// node goes only with its master, which hangs the line up first; its folder changes with every
// pty of the machine, so it is not watched.
void CPortWatch::WatchOpen()
{
    m_bWatching = true;
    const std::string path = m_port.DevicePath();
    if (path.rfind("/dev/pts/", 0) != 0)
        m_pathWatch.Watch(path);
    Check();
}

void CPortWatch::Check()
{
    // Follows links: a by-id link whose device went away leads nowhere.
    if (!m_bWatching || (!m_port.HasHungUp() && access(m_port.DevicePath().c_str(), F_OK) == 0))
        return;
    m_bWatching = false;
    m_pathWatch.Stop();
    m_port.Close();
    m_retry.Start();
    m_onChange(EChange::kLost);
}
