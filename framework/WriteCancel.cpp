/*
 * Cancels through a flag and an eventfd that can wake a poll.
 */
#include "framework/WriteCancel.h"

#include <sys/eventfd.h>
#include <unistd.h>

CWriteCancel::CWriteCancel() : m_nFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CWriteCancel::~CWriteCancel()
{
    if (m_nFd >= 0)
        close(m_nFd);
}

void CWriteCancel::Cancel()
{
    // Set first, so a woken waiter finds it.
    m_bCancelled.store(true);
    if (m_nFd >= 0)
        eventfd_write(m_nFd, 1);
}
