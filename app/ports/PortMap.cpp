/*
 * Ties COM numbers to device paths through section PORTS and caches which present device each
 * number leads to. Refresh scans again, writes numbers for new devices, then replaces the device
 * list and the slots together; DeviceOf and HasUsableDevice read only that cache. SetPath changes
 * just the profile, so the slots follow at the next Refresh.
 */
#include "app/ports/PortMap.h"

#include <filesystem>

#include "devices/DeviceScan.h"
#include "serial/SerialPort.h"

namespace {

constexpr const char* kSection = "PORTS";

// Port indexes count from 0 and keys from 1: index 0 is COM1.
std::string PortKey(int nPort)
{
    return "COM" + std::to_string(nPort + 1);
}

}  // namespace

std::string MappedDevicePath(const CProfile& profile, int nPort)
{
    const std::string path = profile.GetProfileString(kSection, PortKey(nPort), "");
    return path.empty() ? CSerialPort::DefaultDevicePath(nPort) : path;
}

CPortMap::CPortMap(CProfile profile, std::string linkRoot)
    : CPortMap(std::move(profile), [root = std::move(linkRoot)] { return devices::ScanSerialDevices(root); })
{
}

CPortMap::CPortMap(CProfile profile, std::function<std::vector<devices::CSerialDevice>()> scan)
    : m_profile(std::move(profile)), m_fnScan(std::move(scan))
{
}

devices::CPortsSection CPortMap::ReadSection() const
{
    devices::CPortsSection ports;
    for (int i = 0; i < devices::kComCount; ++i) {
        const std::string path = m_profile.GetProfileString(kSection, PortKey(i), "");
        std::error_code error;
        // canonical follows links to the real node; for a path that does not exist it sets the
        // error, and the resolved entry is left empty.
        const std::filesystem::path resolved = path.empty() ? "" : std::filesystem::canonical(path, error);
        ports.m_paths[std::size_t(i)] = path;
        ports.m_resolved[std::size_t(i)] = error ? std::string() : resolved.string();
    }
    return ports;
}

bool CPortMap::Refresh()
{
    std::vector<devices::CSerialDevice> present = devices::PresentDevices(m_fnScan());
    devices::CPortsSection ports = ReadSection();
    for (const devices::CAssignment& assigned : devices::NewAssignments(ports, present)) {
        // A path enters the section only once it is written, so no slot rests on a number the
        // profile does not hold.
        if (m_profile.WriteProfileString(kSection, PortKey(assigned.m_nIndex), assigned.m_strPath))
            ports.m_paths[std::size_t(assigned.m_nIndex)] = assigned.m_strPath;
    }
    const auto numbers = devices::ResolveSlots(ports, present);
    // The comparison needs the old lists, so it comes before they are replaced.
    const bool bChanged = present != m_devices || numbers != m_slots;
    m_devices = std::move(present);
    m_slots = numbers;
    return bChanged;
}

// The pointer leads into m_devices and must not be kept across a Refresh.
const devices::CSerialDevice* CPortMap::DeviceOf(int nPort) const
{
    if (nPort < 0 || nPort >= devices::kComCount)
        return nullptr;
    const int nDevice = m_slots[std::size_t(nPort)].m_nDevice;
    return nDevice >= 0 ? &m_devices[std::size_t(nDevice)] : nullptr;
}

bool CPortMap::HasUsableDevice(int nPort) const
{
    const devices::CSerialDevice* pDevice = DeviceOf(nPort);
    return pDevice && !pDevice->m_bConsole;
}

bool CPortMap::SetPath(int nPort, const std::string& path)
{
    return m_profile.WriteProfileString(kSection, PortKey(nPort), path);
}
