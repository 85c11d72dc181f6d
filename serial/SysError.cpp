/*
 * Maps errno through one switch; LastSysOutcome must run before another call can overwrite errno.
 */
#include "serial/SysError.h"

#include <cerrno>

namespace serial {

ESysOutcome ClassifyErrno(int err)
{
    switch (err) {
    case EINTR:
        return ESysOutcome::kInterrupted;
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    // Compiled only where the values differ, since duplicate case labels are an error.
    case EWOULDBLOCK:
#endif
        return ESysOutcome::kWouldBlock;
    case ENOTTY:
    case EINVAL:
    case EOPNOTSUPP:
        return ESysOutcome::kUnsupported;
    default:
        return ESysOutcome::kFailed;
    }
}

ESysOutcome LastSysOutcome()
{
    return ClassifyErrno(errno);
}

}  // namespace serial
