#include "app/PortWatch.h"

#include <unistd.h>

#include "serial/SerialPort.h"

CPortWatch::CPortWatch(CSerialPort& port, std::function<void(EChange)> onChange, QObject* pParent)
    : QObject(pParent), m_port(port), m_onChange(std::move(onChange)),
      m_retry(
          port,
          [this] {
              m_timer.start();
              m_onChange(EChange::kReopened);
          },
          this)
{
    m_timer.setInterval(kLookEvery);
    connect(&m_timer, &QTimer::timeout, this, &CPortWatch::Look);
}

void CPortWatch::Follow()
{
    m_retry.Aim();
    if (m_port.IsOpen()) {
        m_retry.Stop();
        m_timer.start();
        return;
    }
    m_timer.stop();
    if (CPortRetry::CanPass(m_port.TakeResult()))
        m_retry.Start();
    else
        m_retry.Stop();
}

void CPortWatch::Look()
{
    // Follows links: a by-id link whose device went away leads nowhere.
    if (!m_port.HasHungUp() && access(m_port.DevicePath().c_str(), F_OK) == 0)
        return;
    m_port.Close();
    m_timer.stop();
    m_retry.Start();
    m_onChange(EChange::kLost);
}
