#include "serial/LineReader.h"

#include "serial/LineClock.h"
#include "serial/LineIo.h"

#include <poll.h>
#include <sys/epoll.h>

#include <algorithm>

namespace serial {

namespace {

// One read takes at most this much; the tty layer holds no more than 4 KiB between two.
constexpr std::size_t kReadBytes = 16384;

}  // namespace

std::unique_ptr<CLineReader> CLineReader::Start(int fd, const CLineConfig& line, CLineWake* wake,
                                                CLineForward* forward, EReadUse use,
                                                std::shared_ptr<CReadLoop> loop)
{
    std::unique_ptr<CLineReader> reader(new CLineReader(fd, line, wake, forward, use));
    reader->m_loop = loop ? std::move(loop) : CReadLoop::Start();
    if (!reader->m_loop || !reader->m_loop->Join(*reader)) return nullptr;
    return reader;
}

CLineReader::CLineReader(int fd, const CLineConfig& line, CLineWake* wake, CLineForward* forward, EReadUse use)
    : m_nFd(fd), m_line(line), m_pLineWake(wake), m_pForward(forward), m_bLogOnly(use == EReadUse::kLogOnly),
      m_bUnmark((line.m_termios.c_iflag & PARMRK) != 0)
{
}

CLineReader::~CLineReader()
{
    if (m_loop) m_loop->Leave(*this);
}

void CLineReader::Wake()
{
    if (m_loop) m_loop->Wake();
}

// The caller holds the lock.
bool CLineReader::IsHeld() const
{
    return m_nUntaken >= kUntakenBytes || (m_bHoldForRead && m_nQueued >= kQueueBytes);
}

// The descriptor is watched edge-triggered: asking a tty whether it has input while it has none
// makes the caller wait for the driver's pending delivery to finish, so a level-triggered wait
// after each read would often sleep twice per arrival. Each arrival is an edge. An edge taken
// without a read that emptied the driver may be the last that comes, so the descriptor is armed
// again then, as when other events are asked for: arming looks at what the driver holds already.
// With no events asked for, the wait still reports a hang-up or an error.
bool CLineReader::Arm(int pollFd, std::uint64_t id)
{
    bool held = false;
    {
        const std::lock_guard lock(m_mutex);
        held = IsHeld();
    }
    const short events = held ? 0 : POLLIN;
    if (events == m_nArmed && !m_bEdgeTaken) return true;
    epoll_event line{};
    line.events = static_cast<std::uint32_t>(events) | EPOLLET;
    line.data.u64 = id;
    if (epoll_ctl(pollFd, EPOLL_CTL_MOD, m_nFd, &line) != 0) return false;
    m_nArmed = events;
    m_bEdgeTaken = false;
    return true;
}

bool CLineReader::Serve(short seen)
{
    if (seen & POLLIN) {
        m_bEdgeTaken = true;
        ReadArrived();
        // After the read: what woke the watcher is there for it to take.
        if (m_pLineWake) m_pLineWake->Arrived();
    }
    if (seen & (POLLHUP | POLLERR | POLLNVAL)) m_bHungUp = true;
    if (!m_bHungUp) return true;
    if (m_pLineWake) m_pLineWake->HungUp();
    return false;
}

// Reads what the driver has and hands it on at once to the forward, outside the lock, so that
// neither Read nor the log stands between the read and the write on the other side.
void CLineReader::ReadArrived()
{
    unsigned char buffer[kReadBytes];
    std::vector<std::uint32_t> breaks;
    const std::optional<unsigned> got = ReadAndKeep(buffer, breaks);
    if (m_pForward && got && *got > 0) m_pForward->Forward(buffer, *got, breaks);
}

// Reads and keeps what the driver has, under the lock, so that the bytes are always counted as
// waiting in one place or the other.
std::optional<unsigned> CLineReader::ReadAndKeep(unsigned char* buffer, std::vector<std::uint32_t>& breaks)
{
    // The moment the wait saw the bytes, before the lock and the read can delay it.
    const linedata::CStamp stamp = StampNow();
    const std::lock_guard lock(m_mutex);
    // Held for Read, the read takes no more than Read has room for; the rest waits in the driver.
    const std::size_t room = m_bHoldForRead ? std::min(kReadBytes, kQueueBytes - m_nQueued) : kReadBytes;
    const std::optional<unsigned> got = ReadAvailable(m_nFd, buffer, unsigned(room), m_line);
    if (!got) {
        m_bHungUp = true;
        return got;
    }
    // Less than asked for is all the driver had.
    if (*got < room) m_bEdgeTaken = false;
    if (*got == 0) return got;
    linedata::CChunk chunk{linedata::EDirection::kReceived, stamp, stamp, {}, {}};
    if (!m_bUnmark) {
        chunk.bytes.assign(buffer, buffer + *got);
        return Keep(std::move(chunk));
    }
    chunk.bytes.reserve(*got);
    m_unmarker.Feed(buffer, *got, chunk.bytes, chunk.marks);
    // What goes on is the bytes that came, never the driver's marking of them.
    std::copy(chunk.bytes.begin(), chunk.bytes.end(), buffer);
    for (const linedata::CMark& mark : chunk.marks) {
        if (mark.kind == linedata::EMarkKind::kBreak) breaks.push_back(mark.offset);
    }
    return Keep(std::move(chunk));
}

// The caller holds the lock. Returns the count of the bytes kept.
unsigned CLineReader::Keep(linedata::CChunk&& chunk)
{
    // A read that held only the start of a marking brought no byte yet.
    const std::size_t size = chunk.bytes.size();
    if (size == 0) return 0;
    m_nUntaken += size + chunk.marks.size() * sizeof(linedata::CMark) + kChunkCost;
    if (m_bLogOnly) {
        // Read is done with it already, so the log's take lets it go.
        m_kept.push_back({std::move(chunk), 0, 0});
        m_nReadAt = m_kept.size();
        return unsigned(size);
    }
    const std::size_t forRead = std::min<std::size_t>(size, kQueueBytes - m_nQueued);
    m_nQueued += forRead;
    m_nDroppedForRead += size - forRead;
    m_kept.push_back({std::move(chunk), 0, forRead});
    return unsigned(size);
}

unsigned CLineReader::Read(void* buffer, unsigned count, linedata::CStamp* pLast)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::unique_lock lock(m_mutex);
    const bool wasHeld = IsHeld();
    unsigned taken = 0;
    for (; m_nReadAt < m_kept.size(); ++m_nReadAt) {
        Kept& kept = m_kept[m_nReadAt];
        const std::size_t n = std::min<std::size_t>(count - taken, kept.readEnd - kept.readAt);
        std::copy_n(kept.chunk.bytes.begin() + std::ptrdiff_t(kept.readAt), n, bytes + taken);
        kept.readAt += n;
        taken += unsigned(n);
        if (n > 0 && pLast) *pLast = kept.chunk.last;
        if (kept.readAt < kept.readEnd) break;
    }
    m_nQueued -= taken;
    Forget();
    const bool bRelease = wasHeld && !IsHeld();
    lock.unlock();
    if (bRelease) Wake();
    return taken;
}

void CLineReader::HoldForRead(bool on)
{
    {
        const std::lock_guard lock(m_mutex);
        m_bHoldForRead = on;
    }
    Wake();
}

std::size_t CLineReader::Waiting() const
{
    const std::lock_guard lock(m_mutex);
    if (m_bLogOnly) return 0;
    return m_nQueued + InputQueued(m_nFd).value_or(0);
}

std::uint64_t CLineReader::DroppedForRead() const
{
    const std::lock_guard lock(m_mutex);
    return m_nDroppedForRead;
}

void CLineReader::TakeChunks(const std::function<void(const linedata::CChunk&)>& take)
{
    bool wasHeld = false;
    {
        const std::lock_guard lock(m_mutex);
        wasHeld = IsHeld();
        for (; m_nLogAt < m_kept.size(); ++m_nLogAt) take(m_kept[m_nLogAt].chunk);
        m_nUntaken = 0;
        Forget();
        // Where Read lags behind the log (a paused view), the chunks the log has taken that
        // hold nothing more for Read go as well, so that a full queue keeps its bound.
        if (m_nReadAt == 0) {
            const auto logged = m_kept.begin() + std::ptrdiff_t(m_nLogAt);
            const auto kept = std::remove_if(m_kept.begin(), logged,
                                             [](const Kept& k) { return k.readAt == k.readEnd; });
            m_nLogAt -= std::size_t(logged - kept);
            m_kept.erase(kept, logged);
        }
    }
    if (wasHeld) Wake();
}

// The caller holds the lock. The chunks both Read and the log are done with go.
void CLineReader::Forget()
{
    const std::size_t done = std::min(m_nReadAt, m_nLogAt);
    m_kept.erase(m_kept.begin(), m_kept.begin() + std::ptrdiff_t(done));
    m_nReadAt -= done;
    m_nLogAt -= done;
}

}  // namespace serial
