/*
 * Cancels through a flag and an eventfd that ends CStdioFile's poll.
 */
#include "framework/WriteWatch.h"

#include <sys/eventfd.h>
#include <unistd.h>

// Non-blocking, so the eventfd_write in Cancel cannot hold its caller.
CWriteWatch::CWriteWatch() : m_nFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CWriteWatch::~CWriteWatch()
{
    if (m_nFd >= 0)
        close(m_nFd);
}

void CWriteWatch::Cancel()
{
    m_bCancelled.store(true);
    if (m_nFd >= 0)
        eventfd_write(m_nFd, 1);
}
