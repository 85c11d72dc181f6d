#include "serial/LineForward.h"

#include "serial/LineIo.h"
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

CLineForward::CLineForward(std::function<bool(int fd)> sendBreak)
    : m_fnSendBreak(sendBreak ? std::move(sendBreak) : SendLineBreak), m_drainer(&CLineForward::Drain, this)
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
    std::unique_lock lock(m_mutex);
    m_idleCv.wait(lock, [this] { return !m_bBusy; });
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
    m_nLost += m_queue.size() + m_breaks.size();
    m_queue.clear();
    m_breaks.clear();
    ++m_nCleared;
}

void CLineForward::Forward(const std::uint8_t* bytes, std::size_t count, const std::vector<std::uint32_t>& breaks)
{
    const std::lock_guard lock(m_mutex);
    std::size_t at = 0;
    for (const std::uint32_t offset : breaks) {
        ForwardBytes(bytes + at, offset - at);
        QueueBreak();
        at = offset + 1;
    }
    ForwardBytes(bytes + at, count - at);
}

// The caller holds the lock.
void CLineForward::ForwardBytes(const std::uint8_t* bytes, std::size_t count)
{
    if (count == 0) return;
    if (m_nFd < 0) {
        m_nLost += count;
        return;
    }
    std::size_t done = 0;
    // What waits goes first, so nothing is written past it.
    if (m_queue.empty() && m_breaks.empty()) {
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

// The caller holds the lock.
void CLineForward::QueueBreak()
{
    if (m_nFd < 0 || m_breaks.size() >= kQueueBytes) {
        ++m_nLost;
        return;
    }
    m_breaks.push_back(m_queue.size());
    m_queuedCv.notify_one();
}

void CLineForward::Drain()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_queuedCv.wait(lock, [this] { return m_bStop || (m_nFd >= 0 && !(m_queue.empty() && m_breaks.empty())); });
        if (m_bStop) return;
        if (!m_breaks.empty() && m_breaks.front() == 0) {
            if (!SendBreak(lock)) ++m_nLost;
            continue;
        }
        if (!WriteQueued()) WaitWritable(lock);
    }
}

// A break lasts a quarter of a second or more: it is sent without the lock, so the reader
// goes on adding behind it.
bool CLineForward::SendBreak(std::unique_lock<std::mutex>& lock)
{
    const int fd = m_nFd;
    const std::uint64_t cleared = m_nCleared;
    m_bBusy = true;
    lock.unlock();
    const bool sent = m_fnSendBreak(fd);
    lock.lock();
    m_bBusy = false;
    m_idleCv.notify_all();
    // A side detached meanwhile has lost the breaks already.
    if (cleared == m_nCleared) m_breaks.pop_front();
    return sent;
}

// The caller holds the lock. Hands over what the side takes now, up to the next break; false
// when it took nothing.
bool CLineForward::WriteQueued()
{
    std::uint8_t buffer[4096];
    const std::size_t upTo = m_breaks.empty() ? m_queue.size() : m_breaks.front();
    const std::size_t n = std::min({m_queue.size(), upTo, sizeof buffer});
    std::copy_n(m_queue.begin(), n, buffer);
    const std::optional<std::size_t> written = WriteNow(m_nFd, buffer, n);
    if (!written) {
        LoseQueued();
        return true;
    }
    m_queue.erase(m_queue.begin(), m_queue.begin() + std::ptrdiff_t(*written));
    for (std::size_t& place : m_breaks) place -= *written;
    m_nForwarded += *written;
    return *written > 0;
}

void CLineForward::WaitWritable(std::unique_lock<std::mutex>& lock)
{
    pollfd entry{m_nFd, POLLOUT, 0};
    m_bBusy = true;
    lock.unlock();
    poll(&entry, 1, kWritablePollMs);
    lock.lock();
    m_bBusy = false;
    m_idleCv.notify_all();
}

}  // namespace serial
