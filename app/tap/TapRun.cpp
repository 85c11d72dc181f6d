/*
 * Joins two ports and records their traffic until a stop signal arrives. RunTap opens the ports
 * through the link, then makes the files, and hands both to a CTapRecorder, whose Run loop waits
 * in poll. A pass takes the reads into the feed, writes the frames that have closed and, at
 * intervals, looks for lost sides. Once the ports are open, the first error is kept in one string,
 * printed at the end and turned into exit status 1.
 */
#include "app/tap/TapRun.h"

#include "app/frames/FrameFeed.h"
#include "app/ports/PortMap.h"
#include "app/tap/TapFeed.h"
#include "app/tap/TapFiles.h"
#include "serial/LineClock.h"
#include "serial/LineTap.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

using serial::ETapSide;

constexpr int kWatchMs = 250;  // how often a lost side is looked for
constexpr int kTakeMs = 20;
constexpr std::int64_t kMsNs = 1'000'000;

// A COM number ("3" or "COM3", as the profile maps it) or a device path.
std::string SidePath(const CProfile& profile, const std::string& side)
{
    const std::string_view digits = std::string_view(side).substr(side.starts_with("COM") ? 3 : 0);
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // "3" and "COM3" go on as index 2; "COM0", "COM3x" and "/dev/ttyUSB0" fail a test here and are
    // returned unchanged as paths.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || number < 1)
        return side;
    return MappedDevicePath(profile, number - 1);
}

void Configure(CSerialPort& port, const CTapAsk& ask)
{
    port.m_nBaudRate = ask.m_nBaudRate;
    port.m_nByteSize = ask.m_nByteSize;
    port.m_nParity = ask.m_nParity;
    port.m_nStopBits = ask.m_nStopBits;
    port.m_bXonXoff = ask.m_bXonXoff;
    port.m_bRtsCts = ask.m_bRtsCts;
    port.m_bDtrDsr = ask.m_bDtrDsr;
}

const char* Reason(const CSerialPort& port)
{
    // A port still open after a failed Open was taken and then refused its settings, so the take
    // result would not explain the failure.
    if (port.IsOpen()) return "the device refused the line settings";
    switch (port.TakeResult()) {
    case serial::ETakeResult::kAbsent:
        return "no such device";
    case serial::ETakeResult::kLocked:
    case serial::ETakeResult::kExclusive:
        return "held by another program";
    case serial::ETakeResult::kHungUp:
        return "its far end has closed";
    case serial::ETakeResult::kDenied:
        return "permission denied";
    case serial::ETakeResult::kNotTerminal:
        return "not a terminal device";
    default:
        return "it cannot be opened";
    }
}

const char* Name(ETapSide side)
{
    return side == ETapSide::kA ? "A" : "B";
}

// The signals must already be blocked, or they would take their usual action instead of showing up
// on the descriptor. Run only polls it and does not read the signal.
int StopSignalFd()
{
    sigset_t stops;
    sigemptyset(&stops);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, signal);
    return signalfd(-1, &stops, SFD_CLOEXEC | SFD_NONBLOCK);
}

// The run after both ports are open: forwarding goes on in the readers; this thread records.
class CTapRecorder {
public:
    // The feed's master is left at A, so A's frames are recorded as sent and go to the pcap as the
    // master's.
    CTapRecorder(serial::CLineTap& link, tap::CTapFiles& files, const CTapAsk& ask) : m_link(link), m_files(files)
    {
        m_feed.Feed().SetLine(frames::LineFormatOf(ask.m_nBaudRate, ask.m_nByteSize, ask.m_nParity, ask.m_nStopBits), 0);
    }

    // Until a stop signal; false when a file could not be written.
    bool Run(int stopFd);

private:
    int Timeout() const;
    bool Record(std::int64_t nowNs);
    void Watch();
    void SayLost() const;

    serial::CLineTap& m_link;
    tap::CTapFiles& m_files;
    tap::CTapFeed m_feed;
    std::uint64_t m_nWritten = 0;  // the index of the last frame written
    std::int64_t m_nWatchedNs = 0;
    bool m_bForwarding = true;
    // The bytes lost on both ways together at the last message; the next message comes when this
    // sum changes.
    std::uint64_t m_nLostSaid = 0;
};

// While the line is busy, what the readers kept is taken at this pace, not at each read: a
// wake per read would cost more than the forwarding itself.
int CTapRecorder::Timeout() const
{
    if (m_feed.Feed().IsSettled()) return kWatchMs;
    // The added millisecond rounds the gap up, so that a quiet line is past its gap when the wait
    // ends: a gap of 30.5 ms waits 31 ms, while one of 4 ms waits the minimum of 20.
    return std::max(kTakeMs, int(m_feed.Feed().Log().Rules().gap.ns / kMsNs) + 1);
}

bool CTapRecorder::Run(int stopFd)
{
    CSerialPort& a = m_link.Port(ETapSide::kA);
    CSerialPort& b = m_link.Port(ETapSide::kB);
    for (;;) {
        if (!Record(serial::StampNow().monoNs)) return false;
        if (m_feed.Feed().IsSettled()) {
            // At rest the next arrival wakes this thread; what came before the arming is
            // taken now.
            a.ArmWake();
            b.ArmWake();
            if (!Record(serial::StampNow().monoNs)) return false;
        }
        pollfd fds[]{{stopFd, POLLIN, 0}, {a.WakeFd(), POLLIN, 0}, {b.WakeFd(), POLLIN, 0}};
        // An arrival, a timeout and an interrupted wait all lead back to Record; only the stop
        // descriptor is told apart.
        poll(fds, 3, Timeout());
        a.TakeWake();
        b.TakeWake();
        if (fds[0].revents & POLLIN) break;
        const std::int64_t now = serial::StampNow().monoNs;
        // Counted by the clock and not by timeouts, because on a busy line poll returns long
        // before kWatchMs is over.
        if (now - m_nWatchedNs >= kWatchMs * kMsNs) {
            m_nWatchedNs = now;
            Watch();
        }
    }
    // What is open closes now: nothing more comes to it.
    return Record(serial::StampNow().monoNs + 3600 * 1000 * kMsNs);
}

bool CTapRecorder::Record(std::int64_t nowNs)
{
    // The reads go in before the flush, so that a frame is not closed while its later bytes still
    // wait in the tap.
    m_feed.Take(m_link);
    m_feed.Feed().Flush(nowNs);
    const auto& frames = m_feed.Feed().Log().Frames();
    if (frames.empty()) return true;
    // The log may no longer start at its first frame, so a frame's place is its index less that of
    // the front: with the front at 101 and 140 written last, writing goes on at 141, which is
    // element 40.
    const std::uint64_t first = frames.front().index;
    for (std::uint64_t index = std::max(first, m_nWritten + 1); index <= frames.back().index; ++index) {
        if (!m_files.Write(frames[std::size_t(index - first)])) return false;
    }
    m_nWritten = frames.back().index;
    return true;
}

void CTapRecorder::Watch()
{
    m_link.Watch();
    if (m_link.IsForwarding() != m_bForwarding) {
        m_bForwarding = m_link.IsForwarding();
        if (m_bForwarding) {
            std::fputs("parvolin: both ports are back; forwarding again\n", stderr);
        } else {
            // With both sides down, A is the one named.
            const ETapSide lost = m_link.IsUp(ETapSide::kA) ? ETapSide::kB : ETapSide::kA;
            std::fprintf(stderr, "parvolin: port %s lost; forwarding stopped both ways\n", Name(lost));
        }
    }
    const std::uint64_t lost = m_link.Forward(ETapSide::kA).Lost() + m_link.Forward(ETapSide::kB).Lost();
    if (lost != m_nLostSaid) {
        m_nLostSaid = lost;
        SayLost();
    }
}

void CTapRecorder::SayLost() const
{
    std::fprintf(stderr, "parvolin: bytes not forwarded: A to B %llu, B to A %llu\n",
                 static_cast<unsigned long long>(m_link.Forward(ETapSide::kA).Lost()),
                 static_cast<unsigned long long>(m_link.Forward(ETapSide::kB).Lost()));
}

}  // namespace

int RunTap(const CTapAsk& ask)
{
    const CProfile profile(ProfilePath());
    const std::string pathA = SidePath(profile, ask.m_strA);
    const std::string pathB = SidePath(profile, ask.m_strB);
    CSerialPort a([pathA](int) { return pathA; });
    CSerialPort b([pathB](int) { return pathB; });
    Configure(a, ask);
    Configure(b, ask);
    serial::CLineTap link(a, b);
    // The ports come before the files, so a port that does not open leaves earlier captures as
    // they are; opening them with "wb" would empty them.
    if (const std::optional<ETapSide> failed = link.Open()) {
        const CSerialPort& port = link.Port(*failed);
        std::fprintf(stderr, "parvolin: cannot open port %s (%s): %s\n", Name(*failed),
                     port.DevicePath().c_str(), Reason(port));
        return 1;
    }
    tap::CTapFiles files;
    const int stopFd = StopSignalFd();
    std::string error = stopFd < 0 ? "cannot watch the stop signals" : files.Open(ask.m_strCsv, ask.m_strPcap);
    if (error.empty()) {
        CTapRecorder recorder(link, files, ask);
        if (!recorder.Run(stopFd)) error = "a file could not be written";
    }
    if (stopFd >= 0) close(stopFd);
    // Close runs after a failed recording too, but its own failure is reported only when there is
    // no earlier error.
    if (!files.Close() && error.empty()) error = "a file could not be written";
    if (error.empty()) return 0;
    std::fprintf(stderr, "parvolin: %s\n", error.c_str());
    return 1;
}
