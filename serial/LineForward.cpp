#include "serial/LineForward.h"

#include "serial/SysError.h"

#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

namespace serial {

namespace {

// How long the drainer waits for the side to take bytes before it looks again at whether it
// should stop or the side changed.
constexpr int kWritablePollMs = 50;

// What the side takes at once without waiting: the count, 0 when it is full, none when it failed.
std::optional<std::size_t> WriteNow(int fd, const std::uint8_t* bytes, std::size_t count)
{
    for (;;) {
        const ssize_t n = write(fd, bytes, count);
        if (n >= 0) return std::size_t(n);
        const ESysOutcome outcome = LastSysOutcome();
        if (outcome == ESysOutcome::kInterrupted) continue;
        if (outcome == ESysOutcome::kWouldBlock) return 0;
        return std::nullopt;
    }
}

}  // namespace

CLineForward::CLineForward() : m_drainer(&CLineForward::Drain, this)
{
    pthread_setname_np(m_drainer.native_handle(), "tap forward");
}

CLineForward::~CLineForward()
{
    {
        const std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_queuedCv.notify_all();
    m_drainer.join();
}

void CLineForward::Attach(int fd)
{
    const std::lock_guard lock(m_mutex);
    if (fd != m_nFd) LoseQueued();
    m_nFd = fd;
}

std::size_t CLineForward::Queued() const
{
    const std::lock_guard lock(m_mutex);
    return m_queue.size();
}

// The caller holds the lock.
void CLineForward::LoseQueued()
{
    m_nLost += m_queue.size();
    m_queue.clear();
}

void CLineForward::Forward(const std::uint8_t* bytes, std::size_t count)
{
    const std::lock_guard lock(m_mutex);
    if (m_nFd < 0) {
        m_nLost += count;
        return;
    }
    std::size_t done = 0;
    // Bytes that wait go first, so nothing is written past them.
    if (m_queue.empty()) {
        const std::optional<std::size_t> written = WriteNow(m_nFd, bytes, count);
        if (!written) {
            m_nLost += count;
            return;
        }
        done = *written;
        m_nForwarded += done;
    }
    const std::size_t keep = std::min(count - done, kQueueBytes - m_queue.size());
    m_queue.insert(m_queue.end(), bytes + done, bytes + done + keep);
    m_nLost += count - done - keep;
    if (keep > 0) m_queuedCv.notify_one();
}

// The caller holds the lock. Hands over what the side takes now; false when it took nothing.
bool CLineForward::WriteQueued()
{
    std::uint8_t buffer[4096];
    const std::size_t n = std::min(m_queue.size(), sizeof buffer);
    std::copy_n(m_queue.begin(), n, buffer);
    const std::optional<std::size_t> written = WriteNow(m_nFd, buffer, n);
    if (!written) {
        LoseQueued();
        return true;
    }
    m_queue.erase(m_queue.begin(), m_queue.begin() + std::ptrdiff_t(*written));
    m_nForwarded += *written;
    return *written > 0;
}

void CLineForward::Drain()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_queuedCv.wait(lock, [this] { return m_bStop || (!m_queue.empty() && m_nFd >= 0); });
        if (m_bStop) return;
        if (WriteQueued()) continue;
        // The wait runs without the lock, so the reader keeps adding behind it; a descriptor
        // detached meanwhile is not written to again, as the lock is taken before each write.
        const int fd = m_nFd;
        lock.unlock();
        pollfd entry{fd, POLLOUT, 0};
        poll(&entry, 1, kWritablePollMs);
        lock.lock();
    }
}

}  // namespace serial
