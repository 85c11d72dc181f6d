/*
 * Reads and writes the driver settings of a device in its own profile section, and finds the name
 * that section goes by. SettingsName turns a path into that name; the reader and the writers build
 * the section from it. One table of keys drives both the reading and the writing of the RS-485
 * settings, so the two use the same keys.
 */
#include "app/ports/DeviceChoices.h"

#include <algorithm>
#include <filesystem>
#include <ranges>

#include "app/ports/PortMap.h"

namespace {

constexpr const char* kLowLatency = "LOWLATENCY";
constexpr const char* kRs485 = "RS485";

// One key and the member it fills: exactly one of the two member pointers is set, and a null flag
// pointer means the key is a delay.
struct CRs485Key {
    const char* m_szKey;
    bool serial::CRs485::*m_pbFlag;
    unsigned serial::CRs485::*m_pnDelay;
};

// RS485 must stay first, because WriteRs485 walks the table backwards to write that key last.
constexpr CRs485Key kRs485Keys[] = {
    {"RS485", &serial::CRs485::m_bEnabled, nullptr},
    {"RS485_RTS_ON_SEND", &serial::CRs485::m_bRtsOnSend, nullptr},
    {"RS485_RTS_AFTER_SEND", &serial::CRs485::m_bRtsAfterSend, nullptr},
    {"RS485_DELAY_BEFORE", nullptr, &serial::CRs485::m_nDelayBeforeMs},
    {"RS485_DELAY_AFTER", nullptr, &serial::CRs485::m_nDelayAfterMs},
    {"RS485_RX_DURING_TX", &serial::CRs485::m_bRxDuringTx, nullptr},
};

// A key with an empty value counts as missing.
bool HasKey(const CProfile& profile, const std::string& section, const char* key)
{
    return !profile.GetProfileString(section, key, "").empty();
}

}  // namespace

std::string DeviceSection(const std::string& stableName)
{
    return "DEVICE " + stableName;
}

serial::CDeviceTuning ReadDeviceTuning(const CProfile& profile, const std::string& stableName)
{
    const std::string section = DeviceSection(stableName);
    serial::CDeviceTuning tuning;
    if (HasKey(profile, section, kLowLatency))
        tuning.m_lowLatency = profile.GetProfileInt(section, kLowLatency, 0) != 0;
    // RS485=0 still fills m_rs485, with m_bEnabled false, which is not the same as the key being
    // absent.
    if (!HasKey(profile, section, kRs485))
        return tuning;
    serial::CRs485 rs485;
    for (const CRs485Key& key : kRs485Keys) {
        // A missing flag keeps the default of CRs485; a missing or negative delay, such as -5,
        // becomes 0.
        if (key.m_pbFlag)
            rs485.*key.m_pbFlag = profile.GetProfileInt(section, key.m_szKey, rs485.*key.m_pbFlag) != 0;
        else
            rs485.*key.m_pnDelay = unsigned(std::max(0, profile.GetProfileInt(section, key.m_szKey, 0)));
    }
    tuning.m_rs485 = rs485;
    return tuning;
}

bool WriteLowLatency(CProfile& profile, const std::string& stableName, bool bOn)
{
    return profile.WriteProfileInt(DeviceSection(stableName), kLowLatency, bOn ? 1 : 0);
}

bool WriteRs485(CProfile& profile, const std::string& stableName, const serial::CRs485& rs485)
{
    const std::string section = DeviceSection(stableName);
    // RS485 itself last: the settings count only once it is there.
    for (const CRs485Key& key : std::views::reverse(kRs485Keys)) {
        const int nValue = key.m_pbFlag ? int(rs485.*key.m_pbFlag) : int(rs485.*key.m_pnDelay);
        if (!profile.WriteProfileInt(section, key.m_szKey, nValue))
            return false;
    }
    return true;
}

std::string SettingsName(const CPortMap& map, const std::string& path)
{
    std::error_code error;
    // The path may be a link, so a device is matched by the path as given and by its resolved
    // form; a failed resolve leaves only the first.
    const std::string resolved = std::filesystem::canonical(path, error).string();
    for (const devices::CSerialDevice& device : map.Devices()) {
        if (devices::IsNamedBy(device, path) || (!error && devices::IsNamedBy(device, resolved)))
            return devices::StableName(device);
    }
    return path;
}
