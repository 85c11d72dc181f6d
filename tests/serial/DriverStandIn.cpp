/*
 * Defines the program's own ioctl, which answers the low latency and RS-485 requests from one
 * shared record and forwards the rest. Tests fill that record beforehand and read it afterwards to
 * see what was set.
 */
#include "DriverStandIn.h"

#include <dlfcn.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstdarg>

CDriverStandIn& DriverStandIn()
{
    static CDriverStandIn driver;
    return driver;
}

// Every ioctl of the program comes here; all of them take at most one pointer argument.
extern "C" int ioctl(int fd, unsigned long request, ...) noexcept
{
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    CDriverStandIn& driver = DriverStandIn();
    // Only the sets can be refused; the reads still answer, so a test can see that the values
    // stayed.
    const bool bSet = request == TIOCSSERIAL || request == TIOCSRS485;
    if (bSet && driver.m_nRefusal != 0) {
        errno = driver.m_nRefusal;
        return -1;
    }
    switch (request) {
    case TIOCGSERIAL: *static_cast<serial_struct*>(arg) = driver.m_serial; return 0;
    case TIOCSSERIAL: driver.m_serial = *static_cast<serial_struct*>(arg); ++driver.m_nSerialSets; return 0;
    case TIOCGRS485: *static_cast<serial_rs485*>(arg) = driver.m_rs485; return 0;
    case TIOCSRS485: driver.m_rs485 = *static_cast<serial_rs485*>(arg); ++driver.m_nRs485Sets; return 0;
    default: break;
    }
    using Ioctl = int (*)(int, unsigned long, ...);
    // RTLD_NEXT skips this definition; calling ioctl by name would recurse without end.
    static const auto real = reinterpret_cast<Ioctl>(dlsym(RTLD_NEXT, "ioctl"));
    return real(fd, request, arg);
}
