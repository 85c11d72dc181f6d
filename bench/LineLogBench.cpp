// The line log on a pty: a peer thread writes frames paced at a line's rate, each byte at its
// character time, with a silence of three gaps between frames, and stamps the first byte of
// each frame by its own CLOCK_MONOTONIC. The port records the line and the log splits it.
// Figures: the share of frames split exactly where the peer made them, the stamp error of
// each frame's first byte (median, p99), the memory that 100,000 kept frames take, the memory
// of a log full of large frames, and the log's own cost per byte and per frame.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <thread>
#include <vector>

#include "BenchResults.h"
#include "PtyPair.h"
#include "Stats.h"
#include "linelog/LineLog.h"
#include "serial/LineClock.h"
#include "serial/SerialPort.h"

namespace {

constexpr std::size_t kFrameBytes = 8;

struct PeerFrame {
    Bytes bytes;
    std::int64_t firstNs = 0;  // the peer's clock just before the first byte went out
    // The peer kept its own pace: each byte within half a gap of the one before, and the
    // frame after at least two gaps of silence. A machine that held the peer up makes the
    // frame no test of the split.
    bool clean = true;
};

std::int64_t NowNs()
{
    return serial::StampNow().monoNs;
}

void WaitUntil(std::int64_t ns)
{
    // Sleep through most of it, then spin: a character at 921600 baud lasts 10.9 us.
    const std::int64_t left = ns - NowNs();
    if (left > 200'000) std::this_thread::sleep_for(std::chrono::nanoseconds(left - 100'000));
    while (NowNs() < ns) {
    }
}

void Pace(int master, std::vector<PeerFrame>& frames, std::int64_t charNs, std::int64_t gapNs)
{
    std::int64_t at = NowNs() + 3 * gapNs;
    std::int64_t lastDone = 0;
    for (PeerFrame& frame : frames) {
        for (std::size_t i = 0; i < frame.bytes.size(); ++i) {
            WaitUntil(at);
            const std::int64_t before = NowNs();
            if (i == 0) frame.firstNs = before;
            const std::int64_t silence = before - lastDone;
            if (i == 0 ? silence < 2 * gapNs : silence > gapNs / 2) frame.clean = false;
            if (write(master, &frame.bytes[i], 1) != 1) return;
            lastDone = NowNs();
            at += charNs;
        }
        at += 3 * gapNs;
    }
}

struct SplitFigures {
    std::size_t clean = 0;  // frames the peer made as asked
    double exactShare = 0;  // of them, those split exactly
    std::vector<double> stampErrorsUs;
};

std::vector<PeerFrame> MakeFrames(int frameCount)
{
    std::vector<PeerFrame> frames(frameCount);
    for (int f = 0; f < frameCount; ++f)
        for (std::size_t i = 0; i < kFrameBytes; ++i) frames[f].bytes.push_back(static_cast<unsigned char>(f + i));
    return frames;
}

// The port's chunks, read every 10 ms as the receive tick would.
std::vector<linedata::CChunk> ThroughPort(CPtyPair& pty, int baud, std::size_t total, const std::function<void()>& start)
{
    CSerialPort port(pty.DevicePaths());
    port.m_nBaudRate = baud;
    std::vector<linedata::CChunk> events;
    if (port.Open() != 1) return events;
    start();
    std::size_t got = 0;
    for (int idle = 0; got < total && idle < 500;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        unsigned char chunk[4096];
        const std::size_t before = got;
        while (const unsigned n = port.Read(chunk, sizeof chunk)) got += n;
        idle = got == before ? idle + 1 : 0;
        port.TakeLine([&events](const linedata::CChunk& chunk) { events.push_back(chunk); });
    }
    return events;
}

// The floor the machine sets: a bare thread in poll on the device, stamping each read.
std::vector<linedata::CChunk> ThroughBarePoll(CPtyPair& pty, std::size_t total, const std::function<void()>& start)
{
    std::vector<linedata::CChunk> events;
    start();
    std::size_t got = 0;
    while (got < total) {
        pollfd entry{pty.Slave(), POLLIN, 0};
        if (poll(&entry, 1, 5000) <= 0) break;
        const linedata::CStamp stamp = serial::StampNow();
        unsigned char chunk[4096];
        const ssize_t n = read(pty.Slave(), chunk, sizeof chunk);
        if (n <= 0) break;
        got += std::size_t(n);
        events.push_back({linedata::EDirection::kReceived, stamp, stamp, std::vector<std::uint8_t>(chunk, chunk + n)});
    }
    return events;
}

// A peer frame is split exactly when one logged frame starts at its first byte and holds its
// bytes; only those give a stamp error.
SplitFigures Judge(const std::vector<PeerFrame>& frames, const std::vector<linedata::CChunk>& events,
                   const linelog::CGap& gap)
{
    linelog::CLineLog log;
    log.SetRules({gap, -1, 4096, linelog::EProtocol::kNone});
    for (const linedata::CChunk& event : events) log.Add(event);
    log.Flush(std::numeric_limits<std::int64_t>::max());
    std::map<std::size_t, const linelog::CFrame*> byOffset;
    std::size_t offset = 0;
    for (const linelog::CFrame& frame : log.Frames()) {
        byOffset[offset] = &frame;
        offset += frame.bytes.size();
    }
    SplitFigures figures;
    std::size_t exact = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (!frames[i].clean) continue;
        ++figures.clean;
        const auto found = byOffset.find(i * kFrameBytes);
        if (found == byOffset.end() || found->second->bytes != frames[i].bytes) continue;
        ++exact;
        figures.stampErrorsUs.push_back(double(found->second->first.monoNs - frames[i].firstNs) / 1e3);
    }
    figures.exactShare = figures.clean ? double(exact) / double(figures.clean) : 0;
    return figures;
}

SplitFigures RunRate(int baud, int frameCount, bool bare)
{
    CPtyPair pty;
    const linelog::CGap gap = linelog::DefaultGap({baud, 8, false, 1}, 0, 0);
    std::vector<PeerFrame> frames = MakeFrames(frameCount);
    const std::int64_t charNs = 10'000'000'000LL / baud;
    std::thread peer;
    const auto start = [&] { peer = std::thread([&] { Pace(pty.Master(), frames, charNs, gap.ns); }); };
    const std::size_t total = frames.size() * kFrameBytes;
    const std::vector<linedata::CChunk> events =
        bare ? ThroughBarePoll(pty, total, start) : ThroughPort(pty, baud, total, start);
    if (peer.joinable()) peer.join();
    return Judge(frames, events, gap);
}

void ReportRate(int baud, int frameCount, bool bare)
{
    const SplitFigures figures = RunRate(baud, frameCount, bare);
    const std::string what = std::to_string(baud) + " baud" + (bare ? ", bare poll (the floor)" : "");
    const bench::Verdict none = bench::Verdict::None;
    bench::Report("line log", "frames split exactly, " + what,
                  bench::Fixed(figures.exactShare * 100, 1) + " % of " + std::to_string(figures.clean),
                  bare ? "-" : "100 %", bare ? none : bench::Judge(figures.exactShare == 1.0));
    const double median = bench::Median(figures.stampErrorsUs);
    const double p99 = bench::Percentile(figures.stampErrorsUs, 0.99);
    bench::Report("line log", "stamp error median / p99, " + what,
                  bench::Fixed(median, 0) + " / " + bench::Fixed(p99, 0) + " us", bare ? "-" : "p99 <= 1000 us",
                  bare ? none : bench::Judge(!figures.stampErrorsUs.empty() && p99 <= 1000));
}

long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(256, '\n');
    }
    return 0;
}

// A polling line's mix: an 8-byte request and a 7-byte reply, over and over.
void ReportMemory()
{
    const long before = ResidentKiB();
    linelog::CLineLog log;
    std::int64_t at = 0;
    for (std::size_t i = 0; i < linelog::CLineLog::kKeep; i += 2) {
        log.Add({linedata::EDirection::kSent, {at, at}, {at, at}, {0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A}});
        at += 10'000'000;
        log.Add({linedata::EDirection::kReceived, {at, at}, {at, at}, {0x01, 0x03, 0x02, 0x00, 0x2A, 0x39, 0x9B}});
        at += 10'000'000;
    }
    log.Flush(at + 1'000'000'000);
    const double mib = double(ResidentKiB() - before) / 1024.0;
    bench::Report("line log", "memory, 100,000 frames kept (8 and 7 bytes)", bench::Fixed(mib, 1) + " MiB",
                  "<= 64 MiB", bench::Judge(mib <= 64 && log.Frames().size() == linelog::CLineLog::kKeep));
}

// The log filled with received frames of `size` bytes, each one read, until it drops its
// oldest: what a stream of large frames costs once the log is full.
void ReportFullLog(std::size_t size)
{
    const long before = ResidentKiB();
    linelog::CLineLog log;
    const std::vector<std::uint8_t> bytes(size, 0x55);
    std::int64_t at = 0;
    while (log.Dropped() == 0) {
        log.Add({linedata::EDirection::kReceived, {at, at}, {at, at}, bytes});
        at += 1'000'000'000;  // the silence before the next read closes the frame
    }
    const double mib = double(ResidentKiB() - before) / 1024.0;
    bench::Report("line log", "memory, log full of " + std::to_string(size) + "-byte frames",
                  bench::Fixed(mib, 1) + " MiB, " + std::to_string(log.Frames().size()) + " frames",
                  "<= 64 MiB", bench::Judge(mib <= 64));
}

// The log's own cost for received frames of `size` bytes, each one read closed by the silence
// after it: what the window's thread spends per byte and per frame, the pty left out.
void ReportIntake(std::size_t size)
{
    linelog::CLineLog log;
    const std::vector<std::uint8_t> bytes(size, 0x55);
    const std::size_t count = (bench::Quick() ? 20'000'000 : 100'000'000) / (size + 50);
    std::int64_t at = 0;
    const std::int64_t start = NowNs();
    for (std::size_t i = 0; i < count; ++i, at += 1'000'000'000)
        log.Add({linedata::EDirection::kReceived, {at, at}, {at, at}, bytes});
    const double ns = double(NowNs() - start);
    bench::Report("line log", "intake, " + std::to_string(size) + "-byte frames",
                  bench::Fixed(ns / double(count * size), 1) + " ns a byte, " +
                      bench::Fixed(ns / double(count), 0) + " ns a frame");
}

}  // namespace

int main()
{
    const int frameCount = bench::Quick() ? 40 : 300;
    for (const int baud : {9600, 115200, 921600}) {
        ReportRate(baud, frameCount, false);
        ReportRate(baud, frameCount, true);
    }
    bench::Apart(ReportMemory);
    // The largest frames whose count bound comes first: the most both bounds together let in.
    constexpr std::size_t kBothBounds = linelog::CLineLog::kKeepBytes / linelog::CLineLog::kKeep;
    for (const std::size_t size : {std::size_t(4096), std::size_t(2049), kBothBounds})
        bench::Apart([size] { ReportFullLog(size); });
    for (const std::size_t size : {7, 100, 3000})
        bench::Apart([size] { ReportIntake(size); });
    return 0;
}
