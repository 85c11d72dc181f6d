#include "devices/DeviceTarget.h"

namespace devices {

namespace {

std::optional<CDeviceIdentity> IdentityOf(const std::optional<CSerialDevice>& device)
{
    if (!device)
        return std::nullopt;
    CDeviceIdentity identity{device->m_strVendorId, device->m_strProductId, device->m_strSerial};
    if (identity == CDeviceIdentity{})
        return std::nullopt;
    return identity;
}

}  // namespace

CDeviceTarget TargetOf(const std::string& path, bool bLink, const std::optional<CSerialDevice>& atPath)
{
    return {path, bLink, bLink ? std::nullopt : IdentityOf(atPath)};
}

bool IsTargetDevice(const CDeviceTarget& target, const std::optional<CSerialDevice>& atPath)
{
    return target.m_bByName || !target.m_identity || IdentityOf(atPath) == target.m_identity;
}

}  // namespace devices
