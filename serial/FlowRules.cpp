/*
 * Turns line settings, modem bits and byte counts into yes/no answers and durations without
 * touching a device. The modem rules share LineHigh, and DrainPollInterval builds on LineTime.
 */
#include "serial/FlowRules.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <cstdint>

namespace serial {

namespace {

bool LineHigh(std::optional<int> modemBits, int bit)
{
    return !modemBits || (*modemBits & bit) != 0;
}

}  // namespace

std::chrono::milliseconds WriteBound(unsigned count)
{
    // For 500 bytes this is 10,000 + 500 = 10,500 ms.
    return kWriteTimeoutConstant + kWriteTimeoutPerByte * count;
}

bool OutputHeld(const CLineConfig& line, std::optional<int> modemBits)
{
    return (line.m_bWaitCts && !LineHigh(modemBits, TIOCM_CTS)) ||
           (line.m_bWaitDsr && !LineHigh(modemBits, TIOCM_DSR));
}

bool InputDropped(const CLineConfig& line, std::optional<int> modemBits)
{
    return line.m_bDropInputWithoutDsr && !LineHigh(modemBits, TIOCM_DSR);
}

std::optional<std::chrono::nanoseconds> LineTime(unsigned bytes, const CLineConfig& line)
{
    if (line.m_nBaudRate == 0) return std::nullopt;
    // 1ULL widens the product before it can overflow unsigned. With 10 bits per character, 960
    // bytes are 9,600 bits, one second at 9600 baud.
    const unsigned long long bits = 1ULL * bytes * line.m_nBitsPerChar;
    return std::chrono::nanoseconds{static_cast<std::int64_t>(bits * 1'000'000'000 / line.m_nBaudRate)};
}

std::chrono::milliseconds DrainPollInterval(unsigned queued, const CLineConfig& line)
{
    constexpr std::chrono::milliseconds kMin{1}, kMax{50};
    const std::optional<std::chrono::nanoseconds> due = LineTime(queued, line);
    if (!due) return kMax;
    // The cast drops fractions, so 0.87 ms becomes 0 and is raised to 1 ms.
    return std::clamp(std::chrono::duration_cast<std::chrono::milliseconds>(*due), kMin, kMax);
}

}  // namespace serial
