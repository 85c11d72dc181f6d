#pragma once
// Which line setting a device refused. The settings are added one at a time, in the order
// rate, data bits, parity, stop bits, each on top of those before it; the first that the line
// cannot carry or that the device does not take is the one refused.
//
//   wanted                          --> refused
//   0 baud                          --> kBaudRate (no line has that rate)
//   8 data bits, 1.5 stop bits      --> kStopBits (1.5 exists only with 5 data bits)
//   7 data bits on a device of 8    --> kDataBits
//   all taken one by one            --> kNone (the device refused them together, or the purge)
#include <functional>

#include "serial/LineSettings.h"

namespace serial {

enum class ESetting { kNone, kBaudRate, kDataBits, kParity, kStopBits };

// `took` applies a record to the device and says whether the device took it.
ESetting FindRefusedSetting(const CPortSettings& wanted, const termios& current,
                            const std::function<bool(const CLineConfig&)>& took);

}  // namespace serial
