#pragma once
// Which device each port name stands for: section PORTS of the profile, COM1=/dev/ttyUSB0;
// a port without a key is the serial port's default device (/dev/ttyS0 for COM1 and so on).
#include <string>

class CProfile;

std::string MappedDevicePath(const CProfile& profile, int nPort);
