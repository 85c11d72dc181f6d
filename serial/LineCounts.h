#pragma once
// The driver's counts of line faults (TIOCGICOUNT), for the drivers that keep them: most UARTs
// do; a pty and most USB adapters do not.
#include <cstdint>
#include <optional>

namespace serial {

struct CLineCounts {
    std::uint32_t m_nFraming = 0;
    std::uint32_t m_nParity = 0;
    std::uint32_t m_nOverrun = 0;        // overrun events in the UART, not bytes lost
    std::uint32_t m_nBufferOverrun = 0;  // the tty layer's buffer was full
    std::uint32_t m_nBreak = 0;

    bool operator==(const CLineCounts&) const = default;
};

// The driver's counts on `fd`; none where the driver keeps none or the call fails.
std::optional<CLineCounts> ReadLineCounts(int fd);

// What the counts rose by from `since` to `now`; the driver's counters wrap at 2^32.
CLineCounts CountsSince(const CLineCounts& now, const CLineCounts& since);

}  // namespace serial
