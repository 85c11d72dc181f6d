#include "tools/LineRate.h"

#include <array>
#include <utility>

namespace sim {

std::optional<speed_t> SpeedOfRate(int rate)
{
    static constexpr std::array<std::pair<int, speed_t>, 18> kRates = {{
        {50, B50}, {75, B75}, {110, B110}, {150, B150}, {300, B300}, {600, B600},
        {1200, B1200}, {2400, B2400}, {4800, B4800}, {9600, B9600}, {19200, B19200},
        {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400},
        {460800, B460800}, {921600, B921600}, {1000000, B1000000},
    }};
    for (const auto& [known, speed] : kRates) {
        if (known == rate)
            return speed;
    }
    return std::nullopt;
}

bool LineIsAt(int fd, int rate)
{
    termios tio{};
    const auto speed = SpeedOfRate(rate);
    return speed && tcgetattr(fd, &tio) == 0 && cfgetospeed(&tio) == *speed;
}

}  // namespace sim
