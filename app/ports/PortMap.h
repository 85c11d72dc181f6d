#pragma once
// Which device each port name stands for: section PORTS of the profile, COM1=/dev/ttyUSB0;
// a port without a key is the serial port's default device (/dev/ttyS0 for COM1 and so on).
// The port map also knows the devices present and gives each new one a lasting COM number.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "devices/ComNumbers.h"
#include "framework/Profile.h"

std::string MappedDevicePath(const CProfile& profile, int nPort);

class CPortMap {
public:
    // `linkRoot` holds the by-id and by-path folders of device links.
    explicit CPortMap(CProfile profile, std::string linkRoot = "/dev/serial");
    // `scan` gives the devices the system has, present or not, in place of libudev.
    CPortMap(CProfile profile, std::function<std::vector<devices::CSerialDevice>()> scan);

    // Looks at the devices again and writes a number for each new one into PORTS. True when
    // the devices or the numbers differ from the last look.
    bool Refresh();

    const std::vector<devices::CSerialDevice>& Devices() const { return m_devices; }
    const std::array<devices::CComSlot, devices::kComCount>& Slots() const { return m_slots; }
    // The present device of a port index, or null.
    const devices::CSerialDevice* DeviceOf(int nPort) const;
    // Whether a port index leads to a present device that is offered for use: the kernel's
    // console is the machine's own line, never shown as a port's device (never bold).
    bool HasUsableDevice(int nPort) const;

    // Maps a port index to `path`; an empty path frees the number. False when the profile
    // could not be written.
    bool SetPath(int nPort, const std::string& path);

    // The profile PORTS is kept in, where the device settings are kept too.
    CProfile& Profile() { return m_profile; }
    const CProfile& Profile() const { return m_profile; }

private:
    devices::CPortsSection ReadSection() const;

    CProfile m_profile;
    std::function<std::vector<devices::CSerialDevice>()> m_fnScan;
    std::vector<devices::CSerialDevice> m_devices;
    std::array<devices::CComSlot, devices::kComCount> m_slots;
};
