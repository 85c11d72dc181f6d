#include "serial/ExclusiveTerminal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace serial {

namespace {

// A character device first, so no tty request ever reaches a file or a block device.
bool IsTerminal(int fd)
{
    struct stat st{};
    return fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && isatty(fd) == 1;
}

// Exclusive mode keeps other users out but lets root in; asked so root stays out too. A
// kernel that cannot say counts as not exclusive.
bool HeldExclusively(int fd)
{
    int exclusive = 0;
    return ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
}

}  // namespace

int OpenExclusiveTerminal(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    if (!IsTerminal(fd) || flock(fd, LOCK_EX | LOCK_NB) != 0 || HeldExclusively(fd) ||
        ioctl(fd, TIOCEXCL) != 0) {
        close(fd);  // also drops a lock taken here
        return -1;
    }
    return fd;
}

void CloseExclusiveTerminal(int fd)
{
    ioctl(fd, TIOCNXCL);
    close(fd);
}

}  // namespace serial
