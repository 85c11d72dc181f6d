#pragma once
// Which device a port is meant for, fixed when the port is confirmed, so that a port that
// waits for its device opens that device again and no other.
//
//   path confirmed                          device there when confirmed   same device later
//   a link (/dev/serial/by-id/…)            any                           whatever the link leads to
//   a node, /dev/ttyUSB0                    FTDI 0403:6001, serial A1     only 0403:6001 with serial A1
//   a node                                  a pty, a device without ids,  whatever is at the node
//                                           or none
#include <optional>
#include <string>

#include "devices/SerialDevice.h"

namespace devices {

// What a device says it is: its USB ids and serial number, empty where it says nothing.
struct CDeviceIdentity {
    std::string m_strVendorId;
    std::string m_strProductId;
    std::string m_strSerial;

    bool operator==(const CDeviceIdentity&) const = default;
};

struct CDeviceTarget {
    std::string m_strPath;
    bool m_bByName = false;                      // the path is a link, a name of one device
    std::optional<CDeviceIdentity> m_identity;   // what must be at the node; none for any device
};

// `bLink`: the path is a symbolic link; `atPath`: the device found there, if any.
CDeviceTarget TargetOf(const std::string& path, bool bLink, const std::optional<CSerialDevice>& atPath);

// Whether `atPath`, the device found at the target's path now, is the one meant.
bool IsTargetDevice(const CDeviceTarget& target, const std::optional<CSerialDevice>& atPath);

}  // namespace devices
