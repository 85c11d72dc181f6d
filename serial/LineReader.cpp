#include "serial/LineReader.h"

#include "serial/LineClock.h"
#include "serial/LineIo.h"
#include "serial/SysError.h"

#include <poll.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iterator>

namespace serial {

namespace {

// One read takes at most this much; the tty layer holds no more than 4 KiB between two.
constexpr std::size_t kReadBytes = 16384;

}  // namespace

CLineReader::CLineReader(int fd, const CLineConfig& line, bool record, CLineWake* wake)
    : m_nFd(fd), m_line(line), m_pLineWake(wake), m_nWakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      m_nPollFd(epoll_create1(EPOLL_CLOEXEC)), m_bRecord(record)
{
    // Without a way to wake it the thread could not be stopped: Read then uses the driver alone.
    if (WatchBoth()) {
        m_thread = std::thread(&CLineReader::Run, this);
        pthread_setname_np(m_thread.native_handle(), kThreadName);
    } else {
        CloseFds();
    }
}

bool CLineReader::WatchBoth()
{
    if (m_nWakeFd < 0 || m_nPollFd < 0) return false;
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.fd = m_nWakeFd;
    epoll_event line{};
    line.events = EPOLLET;  // a hang-up or an error only, until Wait asks for more
    line.data.fd = m_nFd;
    return epoll_ctl(m_nPollFd, EPOLL_CTL_ADD, m_nWakeFd, &wake) == 0 &&
           epoll_ctl(m_nPollFd, EPOLL_CTL_ADD, m_nFd, &line) == 0;
}

void CLineReader::CloseFds()
{
    for (int* fd : {&m_nWakeFd, &m_nPollFd}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

CLineReader::~CLineReader()
{
    {
        const std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    Wake();
    if (m_thread.joinable()) m_thread.join();
    CloseFds();
}

void CLineReader::Wake()
{
    const std::uint64_t one = 1;
    // It fails only when the counter is at its top, and a counter above 0 wakes the thread.
    [[maybe_unused]] const ssize_t written = m_nWakeFd >= 0 ? write(m_nWakeFd, &one, sizeof one) : 0;
}

// The caller holds the lock.
CLineReader::EIntake CLineReader::Intake() const
{
    if (m_nWakeFd < 0 || m_bStop) return EIntake::kStopped;
    if (m_bHungUp || m_queue.size() >= kQueueBytes) return EIntake::kHeld;
    return m_bRecord ? EIntake::kAtOnce : EIntake::kReserve;
}

CLineReader::EIntake CLineReader::CurrentIntake() const
{
    const std::lock_guard lock(m_mutex);
    return Intake();
}

void CLineReader::Run()
{
    std::optional<ReserveLook> last;  // while bytes wait in the driver below the level
    for (;;) {
        const EIntake intake = CurrentIntake();
        if (intake == EIntake::kStopped) return;
        if (intake != EIntake::kReserve) last.reset();
        short seen = 0;
        if (intake == EIntake::kReserve) {
            seen = LookAtReserve(last);
        } else {
            // With no events asked for, the wait still reports a hang-up or an error.
            seen = Wait(intake == EIntake::kAtOnce ? POLLIN : 0, -1);
            if (seen & POLLIN) ReadArrived(intake);
        }
        // After the read: what woke the watcher is there for it to take.
        if ((seen & POLLIN) && m_pLineWake) m_pLineWake->Arrived();
        if (seen & (POLLHUP | POLLERR | POLLNVAL)) m_bHungUp = true;
        if (m_bHungUp) {
            if (m_pLineWake) m_pLineWake->HungUp();
            return;
        }
    }
}

// Takes what the driver holds once it reaches the level. Below it, a wait for them would end
// at once every time, so the thread waits without asking about them and counts them again.
// Returns what the wait saw on the descriptor.
short CLineReader::LookAtReserve(std::optional<ReserveLook>& last)
{
    const std::optional<unsigned> queued = InputQueued(m_nFd);
    if (!queued) return POLLERR;
    // Bytes left for Read are an arrival for a watcher that armed since they came.
    if (*queued > 0 && m_pLineWake) m_pLineWake->Arrived();
    if (*queued >= kReserveBytes) {
        last.reset();
        ReadArrived(EIntake::kReserve);
        return 0;
    }
    if (*queued == 0) {
        last.reset();
        return Wait(POLLIN, -1);
    }
    const auto now = std::chrono::steady_clock::now();
    const std::chrono::milliseconds wait = NextLookWait(*queued, now, last, m_line);
    last = ReserveLook{*queued, now, wait};
    return Wait(0, static_cast<int>(wait.count()));
}

// Waits for `events` on the descriptor, a wake or the timeout; returns what was seen on the
// descriptor, POLLERR when the wait failed.
//
// The descriptor is watched edge-triggered: asking a tty whether it has input while it has none
// makes the caller wait for the driver's pending delivery to finish, so a level-triggered wait
// after each read would often sleep twice per arrival. Each arrival is an edge. An edge taken
// without a read that emptied the driver may be the last that comes, so the descriptor is armed
// again then, as when other events are asked for: arming looks at what the driver holds already.
short CLineReader::Wait(short events, int timeoutMs)
{
    if (events != m_nArmed || m_bEdgeTaken) {
        epoll_event line{};
        line.events = static_cast<std::uint32_t>(events) | EPOLLET;
        line.data.fd = m_nFd;
        if (epoll_ctl(m_nPollFd, EPOLL_CTL_MOD, m_nFd, &line) != 0) return POLLERR;
        m_nArmed = events;
        m_bEdgeTaken = false;
    }
    epoll_event seen[2]{};
    const int count = epoll_wait(m_nPollFd, seen, 2, timeoutMs);
    if (count < 0) return LastSysOutcome() == ESysOutcome::kInterrupted ? 0 : POLLERR;
    short onLine = 0;
    for (int i = 0; i < count; ++i) {
        if (seen[i].data.fd == m_nFd) {
            onLine = static_cast<short>(seen[i].events);
            m_bEdgeTaken = (onLine & POLLIN) != 0;
        } else {
            std::uint64_t wakes = 0;
            [[maybe_unused]] const ssize_t got = read(m_nWakeFd, &wakes, sizeof wakes);
        }
    }
    return onLine;
}

// Reads what the driver has into the queue, unless the intake changed since the thread chose it.
void CLineReader::ReadArrived(EIntake expected)
{
    // The moment the wait saw the bytes, before the lock and the read can delay it.
    const LineStamp stamp = StampNow();
    unsigned char buffer[kReadBytes];
    const std::lock_guard lock(m_mutex);
    if (Intake() != expected) return;
    const unsigned room = static_cast<unsigned>(std::min(kReadBytes, kQueueBytes - m_queue.size()));
    const std::optional<unsigned> got = ReadAvailable(m_nFd, buffer, room, m_line);
    if (!got) {
        m_bHungUp = true;
        return;
    }
    // Less than the room is all the driver had.
    if (*got < room) m_bEdgeTaken = false;
    if (*got == 0) return;
    m_queue.insert(m_queue.end(), buffer, buffer + *got);
    if (m_bRecord) m_events.push_back({false, stamp, {}, std::vector<std::uint8_t>(buffer, buffer + *got)});
}

unsigned CLineReader::Read(void* buffer, unsigned count)
{
    if (count == 0) return 0;
    auto* bytes = static_cast<unsigned char*>(buffer);
    const std::lock_guard lock(m_mutex);
    const bool wasFull = m_queue.size() >= kQueueBytes;
    const auto end = m_queue.begin() + std::min<std::size_t>(count, m_queue.size());
    auto taken = static_cast<unsigned>(end - m_queue.begin());
    std::copy(m_queue.begin(), end, bytes);
    m_queue.erase(m_queue.begin(), end);
    // What the thread left in the driver came after the queued bytes; taken under the lock, so
    // the thread cannot queue later ones in between.
    if (taken < count && Intake() != EIntake::kAtOnce)
        taken += ReadQueued(m_nFd, bytes + taken, count - taken, m_line);
    if (wasFull) Wake();
    return taken;
}

unsigned CLineReader::Waiting() const
{
    const std::lock_guard lock(m_mutex);
    const auto queued = static_cast<unsigned>(m_queue.size());
    return Intake() == EIntake::kAtOnce ? queued : queued + InputQueued(m_nFd).value_or(0);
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
