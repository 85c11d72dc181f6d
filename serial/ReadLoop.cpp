#include "serial/ReadLoop.h"

#include "serial/LineReader.h"
#include "serial/SysError.h"

#include <poll.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

namespace serial {

std::shared_ptr<CReadLoop> CReadLoop::Start()
{
    std::shared_ptr<CReadLoop> loop(new CReadLoop);
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.u64 = 0;
    // Without a way to wake it the thread could not be stopped.
    if (loop->m_nWakeFd < 0 || loop->m_nPollFd < 0 ||
        epoll_ctl(loop->m_nPollFd, EPOLL_CTL_ADD, loop->m_nWakeFd, &wake) != 0)
        return nullptr;
    try {
        loop->m_thread = std::thread(&CReadLoop::Run, loop.get());
    } catch (const std::system_error&) {
        return nullptr;
    }
    pthread_setname_np(loop->m_thread.native_handle(), CLineReader::kThreadName);
    return loop;
}

CReadLoop::CReadLoop()
    : m_nWakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), m_nPollFd(epoll_create1(EPOLL_CLOEXEC))
{
}

CReadLoop::~CReadLoop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    Wake();
    if (m_thread.joinable()) m_thread.join();
    for (const int fd : {m_nWakeFd, m_nPollFd}) {
        if (fd >= 0) close(fd);
    }
}

void CReadLoop::Wake()
{
    if (m_nWakeFd < 0) return;
    const std::uint64_t one = 1;
    // It fails only when the counter is at its top, and a counter above 0 wakes the thread.
    [[maybe_unused]] const ssize_t written = write(m_nWakeFd, &one, sizeof one);
}

bool CReadLoop::Join(CLineReader& reader)
{
    const std::lock_guard lock(m_mutex);
    if (m_bFailed) return false;
    const std::uint64_t id = m_nNextId++;
    epoll_event line{};
    line.events = EPOLLET;  // a hang-up or an error only, until the reader asks for more
    line.data.u64 = id;
    if (epoll_ctl(m_nPollFd, EPOLL_CTL_ADD, reader.m_nFd, &line) != 0) return false;
    m_members.push_back({&reader, id, false});
    Wake();
    return true;
}

void CReadLoop::Leave(CLineReader& reader)
{
    const std::lock_guard lock(m_mutex);
    const auto member = std::find_if(m_members.begin(), m_members.end(),
                                     [&reader](const Member& m) { return m.reader == &reader; });
    if (member == m_members.end()) return;
    End(*member);
    m_members.erase(member);
}

// The caller holds the lock.
void CReadLoop::End(Member& member)
{
    if (member.ended) return;
    member.ended = true;
    epoll_ctl(m_nPollFd, EPOLL_CTL_DEL, member.reader->m_nFd, nullptr);
}

void CReadLoop::Run()
{
    std::vector<epoll_event> seen;
    for (;;) {
        {
            const std::lock_guard lock(m_mutex);
            if (m_bStop) return;
            Arm();
            seen.resize(m_members.size() + 1);
        }
        const int count = epoll_wait(m_nPollFd, seen.data(), int(seen.size()), -1);
        const bool interrupted = count < 0 && LastSysOutcome() == ESysOutcome::kInterrupted;
        const std::lock_guard lock(m_mutex);
        if (count < 0) {
            if (interrupted) continue;
            // A wait that fails would fail again: every reader ends as on an error, and no
            // other joins.
            for (Member& member : m_members) Serve(member.id, POLLERR);
            m_bFailed = true;
            return;
        }
        for (int i = 0; i < count; ++i) {
            if (seen[std::size_t(i)].data.u64 == 0) {
                std::uint64_t wakes = 0;
                [[maybe_unused]] const ssize_t got = read(m_nWakeFd, &wakes, sizeof wakes);
            } else {
                Serve(seen[std::size_t(i)].data.u64, seen[std::size_t(i)].events);
            }
        }
    }
}

// The caller holds the lock. Each reader's descriptor is armed for what it waits for now.
void CReadLoop::Arm()
{
    for (Member& member : m_members) {
        if (!member.ended && !member.reader->Arm(m_nPollFd, member.id)) Serve(member.id, POLLERR);
    }
}

// The caller holds the lock. A reader that left since the wait is not there to serve.
void CReadLoop::Serve(std::uint64_t id, std::uint32_t events)
{
    const auto member =
        std::find_if(m_members.begin(), m_members.end(), [id](const Member& m) { return m.id == id; });
    if (member == m_members.end() || member->ended) return;
    if (!member->reader->Serve(short(events))) End(*member);
}

}  // namespace serial
