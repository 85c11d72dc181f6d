#include "app/PortRetry.h"

#include <sys/stat.h>
#include <unistd.h>

#include "devices/DeviceScan.h"
#include "serial/SerialPort.h"

namespace {

bool IsLink(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

CPortRetry::CPortRetry(CSerialPort& port, std::function<void()> onOpened, QObject* pParent)
    : QObject(pParent), m_port(port), m_onOpened(std::move(onOpened))
{
    m_timer.setInterval(kLookEvery);
    connect(&m_timer, &QTimer::timeout, this, &CPortRetry::Look);
}

void CPortRetry::Aim()
{
    const std::string path = m_port.DevicePath();
    const bool bLink = IsLink(path);
    m_target = devices::TargetOf(path, bLink, bLink ? std::nullopt : devices::DeviceAt(path));
}

void CPortRetry::Start()
{
    m_timer.start();
}

void CPortRetry::Stop()
{
    m_timer.stop();
}

bool CPortRetry::CanPass(serial::ETakeResult take)
{
    using serial::ETakeResult;
    return take == ETakeResult::kAbsent || take == ETakeResult::kLocked || take == ETakeResult::kExclusive ||
           take == ETakeResult::kHungUp;
}

void CPortRetry::Look()
{
    const std::string& path = m_target.m_strPath;
    // Follows links: a by-id link whose device went away leads nowhere.
    if (access(path.c_str(), F_OK) != 0)
        return;
    if (m_target.m_identity && !devices::IsTargetDevice(m_target, devices::DeviceAt(path)))
        return;
    // Right after a device appears its permissions may not be set yet: a failed open is
    // tried again at the next look.
    if (m_port.Open()) {
        m_timer.stop();
        m_onOpened();
    } else {
        m_port.Close();
    }
}
