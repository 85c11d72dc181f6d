#pragma once
// A present device as the tests describe it: its node, serial number and links.
#include <string>
#include <vector>

#include "devices/SerialDevice.h"

inline devices::CSerialDevice Device(std::string node, std::string serial = "",
                                     std::vector<std::string> byId = {},
                                     std::vector<std::string> byPath = {})
{
    devices::CSerialDevice device;
    device.m_strNode = std::move(node);
    device.m_strSerial = std::move(serial);
    device.m_byId = std::move(byId);
    device.m_byPath = std::move(byPath);
    return device;
}
