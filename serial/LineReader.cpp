#include "serial/LineReader.h"

#include "serial/LineClock.h"
#include "serial/LineIo.h"
#include "serial/SysError.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace serial {

namespace {

// One read takes at most this much; the tty layer holds no more than 4 KiB between two.
constexpr std::size_t kReadBytes = 16384;

}  // namespace

CLineReader::CLineReader(int fd, const CLineConfig& line, bool record)
    : m_nFd(fd), m_line(line), m_nWakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), m_bRecord(record)
{
    // Without a way to wake it the thread could not be stopped: Read then uses the driver alone.
    if (m_nWakeFd >= 0) m_thread = std::thread(&CLineReader::Run, this);
}

CLineReader::~CLineReader()
{
    {
        const std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    Wake();
    if (m_thread.joinable()) m_thread.join();
    if (m_nWakeFd >= 0) close(m_nWakeFd);
}

void CLineReader::Wake()
{
    const std::uint64_t one = 1;
    // It fails only when the counter is at its top, and a counter above 0 wakes the thread.
    [[maybe_unused]] const ssize_t written = m_nWakeFd >= 0 ? write(m_nWakeFd, &one, sizeof one) : 0;
}

// Whether the thread takes the bytes from the driver; the caller holds the lock.
bool CLineReader::Draining() const
{
    return m_nWakeFd >= 0 && m_bRecord && !m_bHungUp && m_queue.size() < kQueueBytes;
}

void CLineReader::Run()
{
    for (;;) {
        short events = 0;
        {
            const std::lock_guard lock(m_mutex);
            if (m_bStop) return;
            if (Draining()) events = POLLIN;
        }
        // With no events asked for, poll still reports a hang-up or an error.
        pollfd entries[2] = {{m_nFd, events, 0}, {m_nWakeFd, POLLIN, 0}};
        if (poll(entries, 2, -1) < 0) {
            if (LastSysOutcome() == ESysOutcome::kInterrupted) continue;
            m_bHungUp = true;
            return;
        }
        std::uint64_t wakes = 0;
        if (entries[1].revents & POLLIN) [[maybe_unused]] const ssize_t got = read(m_nWakeFd, &wakes, sizeof wakes);
        if (entries[0].revents & POLLIN) ReadArrived();
        if (entries[0].revents & (POLLHUP | POLLERR | POLLNVAL)) m_bHungUp = true;
        if (m_bHungUp) return;
    }
}

void CLineReader::ReadArrived()
{
    // The moment poll saw the bytes, before the lock and the read can delay it.
    const LineStamp stamp = StampNow();
    unsigned char buffer[kReadBytes];
    const std::lock_guard lock(m_mutex);
    if (!Draining()) return;
    const unsigned room = static_cast<unsigned>(std::min(kReadBytes, kQueueBytes - m_queue.size()));
    const std::optional<unsigned> got = ReadAvailable(m_nFd, buffer, room, m_line);
    if (!got) {
        m_bHungUp = true;
        return;
    }
    if (*got == 0) return;
    m_queue.insert(m_queue.end(), buffer, buffer + *got);
    m_events.push_back({false, stamp, {}, std::vector<std::uint8_t>(buffer, buffer + *got)});
}

unsigned CLineReader::Read(void* buffer, unsigned count)
{
    if (count == 0) return 0;
    const std::lock_guard lock(m_mutex);
    if (m_queue.empty()) return Draining() ? 0 : ReadQueued(m_nFd, buffer, count, m_line);
    const bool wasFull = m_queue.size() >= kQueueBytes;
    const auto end = m_queue.begin() + std::min<std::size_t>(count, m_queue.size());
    const auto taken = static_cast<unsigned>(end - m_queue.begin());
    std::copy(m_queue.begin(), end, static_cast<unsigned char*>(buffer));
    m_queue.erase(m_queue.begin(), end);
    if (wasFull) Wake();
    return taken;
}

void CLineReader::Record(bool on)
{
    {
        const std::lock_guard lock(m_mutex);
        m_bRecord = on;
        if (!on) m_events.clear();
    }
    Wake();
}

void CLineReader::AddSent(LineEvent event)
{
    const std::lock_guard lock(m_mutex);
    if (!m_bRecord) return;
    // Reads stamped while the write was going on are already here; the write goes before them.
    const auto later = std::find_if(m_events.rbegin(), m_events.rend(), [&](const LineEvent& e) {
        return e.taken.monoNs <= event.taken.monoNs;
    });
    m_events.insert(later.base(), std::move(event));
}

void CLineReader::TakeEvents(std::vector<LineEvent>& out)
{
    const std::lock_guard lock(m_mutex);
    out.insert(out.end(), std::make_move_iterator(m_events.begin()), std::make_move_iterator(m_events.end()));
    m_events.clear();
}

}  // namespace serial
