#pragma once
// Rates by number through termios2 and BOTHER. Kept apart because the kernel's termios2
// header clashes with <termios.h>; this header includes neither.
#include <optional>

namespace serial {

// Sets input and output rate of `fd` to `rate` bits per second, leaving every other setting.
// False with errno set when the driver refuses.
bool SetCustomBaudRate(int fd, unsigned rate);

// The output rate the device reports, in bits per second, whatever way it was set (after a
// custom rate cfgetospeed only says BOTHER). None with errno set when it cannot be read.
std::optional<unsigned> ReadBaudRate(int fd);

}  // namespace serial
