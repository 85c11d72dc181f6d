#include "serial/ExclusiveTerminal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

// Why a device that opened is not taken; kTaken when nothing stands in the way.
ETakeResult Hindrance(int fd, const std::function<bool()>& heldElsewhere)
{
    if (!IsTerminal(fd))
        return ETakeResult::kNotTerminal;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        return ETakeResult::kLocked;
    if (HeldExclusively(fd))
        return heldElsewhere() ? ETakeResult::kExclusive : ETakeResult::kTakenFromStale;
    return ioctl(fd, TIOCEXCL) == 0 ? ETakeResult::kTaken : ETakeResult::kFailed;
}

}  // namespace

ETakeResult OpenRefusal(int err)
{
    switch (err) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return ETakeResult::kAbsent;
    case EBUSY:  // the tty is in exclusive mode and this process is not root
        return ETakeResult::kExclusive;
    case EIO:
        return ETakeResult::kHungUp;
    case EACCES:
    case EPERM:
        return ETakeResult::kDenied;
    default:
        return ETakeResult::kFailed;
    }
}

CTaken OpenExclusiveTerminal(const std::string& path, const std::function<bool()>& heldElsewhere)
{
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {-1, OpenRefusal(errno)};
    const ETakeResult result = Hindrance(fd, heldElsewhere);
    if (result != ETakeResult::kTaken && result != ETakeResult::kTakenFromStale) {
        close(fd);  // also drops a lock taken here
        return {-1, result};
    }
    return {fd, result};
}

void CloseExclusiveTerminal(int fd)
{
    ioctl(fd, TIOCNXCL);
    close(fd);
}

}  // namespace serial
