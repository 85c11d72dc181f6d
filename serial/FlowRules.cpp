#include "serial/FlowRules.h"

#include <sys/ioctl.h>

#include <algorithm>

namespace serial {

namespace {

bool LineHigh(std::optional<int> modemBits, int bit)
{
    return !modemBits || (*modemBits & bit) != 0;
}

}  // namespace

std::chrono::milliseconds WriteBound(unsigned count)
{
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

std::chrono::milliseconds DrainPollInterval(unsigned queued, const CLineConfig& line)
{
    constexpr std::chrono::milliseconds kMin{1}, kMax{50};
    if (line.m_nBaudRate == 0) return kMax;
    const unsigned long long bits = 1ULL * queued * line.m_nBitsPerChar;
    const std::chrono::milliseconds due{bits * 1000 / line.m_nBaudRate};
    return std::clamp(due, kMin, kMax);
}

}  // namespace serial
