#include "serial/LineWake.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace serial {

CLineWake::CLineWake() : m_nFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CLineWake::~CLineWake()
{
    if (m_nFd >= 0) close(m_nFd);
}

void CLineWake::Arrived()
{
    if (m_bArmed.exchange(false)) Signal();
}

void CLineWake::HungUp()
{
    m_bArmed = false;
    Signal();
}

void CLineWake::Take()
{
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = m_nFd >= 0 ? read(m_nFd, &count, sizeof count) : 0;
}

void CLineWake::Signal()
{
    const std::uint64_t one = 1;
    // It fails only when the counter is at its top, and a counter above 0 is a pending wake.
    [[maybe_unused]] const ssize_t written = m_nFd >= 0 ? write(m_nFd, &one, sizeof one) : 0;
}

}  // namespace serial
