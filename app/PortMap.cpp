#include "app/PortMap.h"

#include "framework/Profile.h"
#include "serial/SerialPort.h"

std::string MappedDevicePath(const CProfile& profile, int nPort)
{
    const std::string path = profile.GetProfileString("PORTS", "COM" + std::to_string(nPort + 1), "");
    return path.empty() ? CSerialPort::DefaultDevicePath(nPort) : path;
}
