#pragma once
// The device settings the user chose (low latency, RS-485), kept in the profile under the
// device's stable name, in a section of its own per device:
//
//   [DEVICE /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1-if00-port0]
//   LOWLATENCY=1
//   RS485=1
//   RS485_RTS_ON_SEND=1
//   RS485_RTS_AFTER_SEND=0
//   RS485_DELAY_BEFORE=0
//   RS485_DELAY_AFTER=2
//   RS485_RX_DURING_TX=0
//
// A key that is missing leaves the driver's own value: LOWLATENCY for the flag, RS485 for the
// whole of the RS-485 settings.
#include <string>

#include "framework/Profile.h"
#include "serial/DeviceTuning.h"

class CPortMap;

std::string DeviceSection(const std::string& stableName);

serial::CDeviceTuning ReadDeviceTuning(const CProfile& profile, const std::string& stableName);

// False when the profile could not be written.
bool WriteLowLatency(CProfile& profile, const std::string& stableName, bool bOn);
bool WriteRs485(CProfile& profile, const std::string& stableName, const serial::CRs485& rs485);

// The name a device path's settings are kept under: the stable name of the present device it
// leads to, else the path itself (a pseudo-terminal, a device not present).
std::string SettingsName(const CPortMap& map, const std::string& path);
