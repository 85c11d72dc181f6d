#pragma once
// Rates by number through termios2 and BOTHER. Kept apart because the kernel's termios2
// header clashes with <termios.h>; this header includes neither.
#include <array>
#include <optional>

namespace serial {

// The flags and control characters of a termios record, as the kernel's own record holds
// them (the C library's record has another layout and more control characters).
struct CKernelLine {
    unsigned m_iflag = 0;
    unsigned m_oflag = 0;
    unsigned m_cflag = 0;
    unsigned m_lflag = 0;
    unsigned char m_line = 0;
    std::array<unsigned char, 19> m_cc{};
};

// Applies `line` with input and output rate `rate` bits per second in one call, so the line
// never runs at the record's own speed in between. False with errno set when the driver
// refuses.
bool ApplyWithCustomRate(int fd, const CKernelLine& line, unsigned rate);

// The output rate the device reports, in bits per second, whatever way it was set (after a
// custom rate cfgetospeed only says BOTHER). None with errno set when it cannot be read.
std::optional<unsigned> ReadBaudRate(int fd);

}  // namespace serial
