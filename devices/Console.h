#pragma once
// The kernel's console: the ttys it writes its messages to and may run a login on. A UART that
// is one is the machine's own line, not a device under test, so it is never offered as one.
//
//   /proc/consoles                           command line                        --> nodes
//   "ttyS0                -W- (EC p a)    4:64"  ""                              --> /dev/ttyS0
//   ""                                       "quiet console=ttyAMA0,115200n8"    --> /dev/ttyAMA0
//   "tty0 ..." "ttyS1 ..."                   "console=tty0 console=ttyS1"        --> /dev/tty0, /dev/ttyS1
//   ""                                       "init=/x -- console=ttyS0"          --> none (after "--" the words are init's)
#include <string>
#include <string_view>
#include <vector>

#include "devices/SerialDevice.h"

namespace devices {

// The console nodes named by the text of /proc/consoles and of /proc/cmdline, without repeats.
std::vector<std::string> ConsoleNodes(std::string_view consoles, std::string_view cmdline);

// Whether `device` is one of the console `nodes`.
bool IsConsole(const CSerialDevice& device, const std::vector<std::string>& nodes);

}  // namespace devices
