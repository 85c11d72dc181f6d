#pragma once
// The serial devices the system has: every tty with a parent device (a UART, a USB adapter,
// a modem), found through libudev, with the links that lead to it. Works without a udev
// daemon too: libudev then reads sysfs alone and the links are those found on disk.
#include <optional>
#include <string>
#include <vector>

#include "devices/SerialDevice.h"

namespace devices {

// `linkRoot` holds the by-id and by-path folders of links. Devices without hardware are
// included, with their port type; PresentDevices drops them. The kernel's consoles are marked,
// as /proc/consoles and /proc/cmdline under `procRoot` name them.
std::vector<CSerialDevice> ScanSerialDevices(const std::string& linkRoot = "/dev/serial",
                                             const std::string& procRoot = "/proc");

// The device at `path` (links followed), without its links; none when nothing is there or it
// has no parent device (a pseudo-terminal).
std::optional<CSerialDevice> DeviceAt(const std::string& path);

}  // namespace devices
