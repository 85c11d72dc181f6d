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

// A device's whole line record as the kernel holds it, its rates included (a custom one too),
// so that it can be put back exactly as it was found.
struct CSavedLine {
    CKernelLine m_line;  // m_cflag keeps its speed bits
    unsigned m_nInRate = 0;
    unsigned m_nOutRate = 0;
};

// None with errno set when it cannot be read.
std::optional<CSavedLine> SaveLine(int fd);
// Puts `saved` back at once, without waiting for output to drain. False with errno set when
// the driver refuses.
bool RestoreLine(int fd, const CSavedLine& saved);

}  // namespace serial
