#pragma once
// How the sheet names the device of a port: its stable name, description and serial number,
// or that none is there.
#include <QString>

#include "devices/SerialDevice.h"

class CPortMap;

// "系统控制台", how the kernel's console is named wherever devices are listed.
QString ConsoleText();

// "/dev/serial/by-id/…\nFTDI FT232R USB UART (0403:6001)\n序列号: A1" for a present device.
QString DeviceText(const devices::CSerialDevice& device);

// The device of a port index, or "没有设备: <path>" when its path leads to none. The kernel's
// console is said to be it, first.
QString PortTip(const CPortMap& map, int nPort);
