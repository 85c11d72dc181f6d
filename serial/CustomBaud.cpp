#include "serial/CustomBaud.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace serial {

bool SetCustomBaudRate(int fd, unsigned rate)
{
    termios2 t{};
    if (ioctl(fd, TCGETS2, &t) != 0) return false;
    // Input speed bits of 0 make the input rate follow the output rate.
    t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    t.c_cflag |= BOTHER;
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

}  // namespace serial
