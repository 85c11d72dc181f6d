#include "serial/LineIo.h"

#include "serial/FlowRules.h"
#include "serial/LineClock.h"
#include "serial/SysError.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <thread>

namespace serial {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// While a modem line gates output, bytes go to the driver in pieces of one UART FIFO, each
// drained before the line is looked at again, so output stops soon after the line drops.
constexpr unsigned kGatedChunk = 16;

milliseconds Remaining(Clock::time_point deadline)
{
    const auto left = deadline - Clock::now();
    return left.count() > 0 ? std::chrono::ceil<milliseconds>(left) : milliseconds{0};
}

// Sleeps for `step` or until the deadline, whichever is sooner; false once it has passed.
bool SleepTowards(Clock::time_point deadline, milliseconds step)
{
    const milliseconds left = Remaining(deadline);
    if (left.count() == 0) return false;
    std::this_thread::sleep_for(std::min(step, left));
    return true;
}

bool WaitWritable(int fd, Clock::time_point deadline)
{
    for (;;) {
        const milliseconds left = Remaining(deadline);
        if (left.count() == 0) return false;
        pollfd entry{fd, POLLOUT, 0};
        const int ready = poll(&entry, 1, static_cast<int>(std::min<long long>(left.count(), INT_MAX)));
        if (ready > 0) return (entry.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
        if (ready < 0 && LastSysOutcome() != ESysOutcome::kInterrupted) return false;
    }
}

bool WaitOutputFree(int fd, const CLineConfig& line, Clock::time_point deadline)
{
    while (OutputHeld(line, ReadModemBits(fd))) {
        if (!SleepTowards(deadline, kLinePollStep)) return false;
    }
    return true;
}

// Bytes still to leave the device: 0 where the driver cannot tell, none when it failed.
std::optional<unsigned> PendingOutput(int fd)
{
    int queued = 0;
    if (ioctl(fd, TIOCOUTQ, &queued) != 0) {
        if (LastSysOutcome() == ESysOutcome::kUnsupported) return 0U;
        return std::nullopt;
    }
    if (queued > 0) return static_cast<unsigned>(queued);
    // TIOCOUTQ leaves out the UART's FIFO and shift register; where the driver reports the
    // line status, wait for the last stop bit too, or a toggled RTS would cut it off.
    unsigned status = 0;
    if (ioctl(fd, TIOCSERGETLSR, &status) == 0 && (status & TIOCSER_TEMT) == 0) return 1U;
    return 0U;
}

bool WaitDrained(int fd, const CLineConfig& line, Clock::time_point deadline)
{
    for (;;) {
        const std::optional<unsigned> pending = PendingOutput(fd);
        if (!pending) return false;
        if (*pending == 0) return true;
        if (!SleepTowards(deadline, DrainPollInterval(*pending, line))) return false;
    }
}

// After a write that took nothing: whether it is worth trying again.
bool AwaitRoom(int fd, ssize_t result, Clock::time_point deadline)
{
    const ESysOutcome outcome = result < 0 ? LastSysOutcome() : ESysOutcome::kWouldBlock;
    if (outcome == ESysOutcome::kInterrupted) return true;
    return outcome == ESysOutcome::kWouldBlock && WaitWritable(fd, deadline);
}

// Hands the bytes to the driver; `atOnce` tells whether the first write took them all.
bool HandOver(int fd, const unsigned char* bytes, unsigned count, const CLineConfig& line,
              Clock::time_point deadline, bool& atOnce)
{
    const bool gated = line.m_bWaitCts || line.m_bWaitDsr;
    unsigned done = 0;
    atOnce = true;
    while (done < count) {
        if (gated && !WaitOutputFree(fd, line, deadline)) return false;
        const unsigned chunk = gated ? std::min(count - done, kGatedChunk) : count - done;
        const ssize_t written = write(fd, bytes + done, chunk);
        if (written != static_cast<ssize_t>(count - done)) atOnce = false;
        if (written > 0) {
            done += static_cast<unsigned>(written);
            if (gated && done < count && !WaitDrained(fd, line, deadline)) return false;
        } else if (!AwaitRoom(fd, written, deadline)) {
            return false;
        }
    }
    return true;
}

// The moment the output will have drained, from what is still queued.
linedata::CStamp DrainedAfter(const linedata::CStamp& now, unsigned pending, const CLineConfig& line)
{
    const std::int64_t ns = LineTime(pending, line).value_or(std::chrono::nanoseconds{0}).count();
    return {now.monoNs + ns, now.wallNs + ns};
}

}  // namespace

std::optional<int> ReadModemBits(int fd)
{
    int bits = 0;
    if (ioctl(fd, TIOCMGET, &bits) != 0) return std::nullopt;
    return bits;
}

void SetModemLine(int fd, int bit, bool high)
{
    ioctl(fd, high ? TIOCMBIS : TIOCMBIC, &bit);
}

std::optional<unsigned> InputQueued(int fd)
{
    int queued = 0;
    if (ioctl(fd, FIONREAD, &queued) != 0) return std::nullopt;
    return static_cast<unsigned>(std::max(queued, 0));
}

std::optional<unsigned> ReadAvailable(int fd, void* buffer, unsigned count, const CLineConfig& line)
{
    if (line.m_bDropInputWithoutDsr && InputDropped(line, ReadModemBits(fd))) {
        tcflush(fd, TCIFLUSH);
        return 0U;
    }
    const ssize_t got = read(fd, buffer, count);
    if (got >= 0) return static_cast<unsigned>(got);
    const ESysOutcome outcome = LastSysOutcome();
    if (outcome == ESysOutcome::kInterrupted || outcome == ESysOutcome::kWouldBlock) return 0U;
    return std::nullopt;
}

bool WriteBounded(int fd, const void* buffer, unsigned count, const CLineConfig& line, WriteMoments& moments)
{
    const Clock::time_point deadline = Clock::now() + WriteBound(count);
    if (line.m_bRtsToggle) SetModemLine(fd, TIOCM_RTS, true);
    bool atOnce = false;
    // Stamped as the handing over starts: a peer may answer, and its reply be stamped by the
    // reader, before this thread runs again after the write.
    const linedata::CStamp taken = StampNow();
    bool ok = HandOver(fd, static_cast<const unsigned char*>(buffer), count, line, deadline, atOnce);
    const bool waitDrained = atOnce || line.m_bRtsToggle;
    if (ok && waitDrained) ok = WaitDrained(fd, line, deadline);
    if (ok)
        moments = {taken, waitDrained ? StampNow() : DrainedAfter(taken, PendingOutput(fd).value_or(0), line)};
    // Bytes the line has not taken by now must not trail out after the failure was reported.
    if (!ok) tcflush(fd, TCOFLUSH);
    if (line.m_bRtsToggle) SetModemLine(fd, TIOCM_RTS, false);
    return ok;
}

bool SendLineBreak(int fd)
{
    return tcsendbreak(fd, 0) == 0;
}

}  // namespace serial
