/*
 * Takes a snapshot of the driver's fault counters and subtracts one snapshot from another, field
 * by field.
 */
#include "serial/LineCounts.h"

#include <linux/serial.h>
#include <sys/ioctl.h>

namespace serial {

std::optional<CLineCounts> ReadLineCounts(int fd)
{
    serial_icounter_struct counts{};
    if (ioctl(fd, TIOCGICOUNT, &counts) != 0) return std::nullopt;
    // The kernel's counters are signed ints; as unsigned they subtract across a wrap.
    const auto count = [](int n) { return static_cast<std::uint32_t>(n); };
    return CLineCounts{count(counts.frame), count(counts.parity), count(counts.overrun), count(counts.buf_overrun),
                       count(counts.brk)};
}

CLineCounts CountsSince(const CLineCounts& now, const CLineCounts& since)
{
    // Modulo 2^32: from 4294967295 to 2 gives 3.
    return {now.m_nFraming - since.m_nFraming, now.m_nParity - since.m_nParity, now.m_nOverrun - since.m_nOverrun,
            now.m_nBufferOverrun - since.m_nBufferOverrun, now.m_nBreak - since.m_nBreak};
}

}  // namespace serial
