/*
 * Sets, reads and restores a line through the kernel's termios2 record, which holds the rates as
 * plain numbers. SaveLine and RestoreLine belong together: what the first returns, the second
 * writes back unchanged.
 */
#include "serial/CustomBaud.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <algorithm>

namespace serial {

// The copies below run over the whole array, so a different length would overrun c_cc or leave
// part of it unset.
static_assert(std::tuple_size_v<decltype(CKernelLine::m_cc)> == NCCS);

bool ApplyWithCustomRate(int fd, const CKernelLine& line, unsigned rate)
{
    termios2 t{};
    t.c_iflag = line.m_iflag;
    t.c_oflag = line.m_oflag;
    t.c_lflag = line.m_lflag;
    t.c_line = line.m_line;
    std::ranges::copy(line.m_cc, t.c_cc);
    // Input speed bits of 0 make the input rate follow the output rate.
    t.c_cflag = (line.m_cflag & ~(CBAUD | (CBAUD << IBSHIFT))) | BOTHER;
    // BOTHER makes the kernel take the rate from these fields instead of the speed bits.
    t.c_ispeed = rate;
    t.c_ospeed = rate;
    return ioctl(fd, TCSETS2, &t) == 0;
}

std::optional<unsigned> ReadBaudRate(int fd)
{
    termios2 t{};
    if (ioctl(fd, TCGETS2, &t) != 0) return std::nullopt;
    return t.c_ospeed;
}

std::optional<CSavedLine> SaveLine(int fd)
{
    termios2 t{};
    if (ioctl(fd, TCGETS2, &t) != 0) return std::nullopt;
    CSavedLine saved{{t.c_iflag, t.c_oflag, t.c_cflag, t.c_lflag, t.c_line, {}}, t.c_ispeed, t.c_ospeed};
    std::copy_n(t.c_cc, saved.m_line.m_cc.size(), saved.m_line.m_cc.begin());
    return saved;
}

bool RestoreLine(int fd, const CSavedLine& saved)
{
    termios2 t{};
    t.c_iflag = saved.m_line.m_iflag;
    t.c_oflag = saved.m_line.m_oflag;
    // Not masked as in ApplyWithCustomRate, since the saved speed bits say how the rates are to be
    // read.
    t.c_cflag = saved.m_line.m_cflag;
    t.c_lflag = saved.m_line.m_lflag;
    t.c_line = saved.m_line.m_line;
    std::ranges::copy(saved.m_line.m_cc, t.c_cc);
    t.c_ispeed = saved.m_nInRate;
    t.c_ospeed = saved.m_nOutRate;
    return ioctl(fd, TCSETS2, &t) == 0;
}

}  // namespace serial
