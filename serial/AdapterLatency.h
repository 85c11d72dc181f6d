#pragma once
// The latency timer of a USB serial adapter: the chip holds received bytes for up to this long
// before it sends a packet to the host, so silences on the line shorter than it cannot be seen.
// The usb-serial drivers that have one (ftdi_sio: 16 ms unless set) show it in sysfs.
#include <cstdint>
#include <string>

namespace serial {

// The latency timer of the device at `devicePath` (its node or a link to it, such as a
// /dev/serial/by-id/ name), in nanoseconds; 0 when the device has none (a built-in UART, a
// pty) or it cannot be read. `sysRoot` is where sysfs is mounted.
std::int64_t AdapterLatencyNs(const std::string& devicePath, const std::string& sysRoot = "/sys");

// The sysfs file that holds the latency timer in milliseconds; empty when there is none.
std::string LatencyTimerFile(const std::string& devicePath, const std::string& sysRoot = "/sys");

// The file's value in milliseconds; 0 when it cannot be read.
int ReadLatencyTimerMs(const std::string& file);

// Writes `nMs`; false when the file may not be written (the driver's file is root's unless a
// udev rule gives it to a group) or the driver refused the value.
bool WriteLatencyTimerMs(const std::string& file, int nMs);

}  // namespace serial
