// The port's stamped chunks in a line log, on a pty whose peer writes frames at moments it
// stamps itself: the reads are split into frames where the peer made them, stamped close to the
// peer's clock, and Read still hands over every byte in order.
#include "PortOnPty.h"
#include "linelog/LineLog.h"
#include "serial/LineClock.h"
#include "serial/SerialPort.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kGapNs = 20 * kMs;
// Stamps are asserted loosely here, so a loaded machine does not fail the suite; the bench
// gives the real figures.
constexpr std::int64_t kStampSlackNs = 10 * kMs;

struct PeerFrame {
    Bytes bytes;
    linedata::CStamp sent;      // before the first half was written
    linedata::CStamp halfDone;  // after it
    linedata::CStamp restSent;  // before the rest was written
};

void SleepNs(std::int64_t ns)
{
    std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
}

class LineRecord : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_pty.IsValid());
        m_port.m_nBaudRate = 115200;
        ASSERT_EQ(m_port.Open(), 1);
        linelog::CFrameRules rules;
        rules.gap = {kGapNs, linelog::EGapSource::kUser};
        rules.protocol = linelog::EProtocol::kNone;
        m_log.SetRules(rules);
    }

    // Reads the port as the receive tick would and feeds the log, until `count` bytes.
    Bytes ReadAndLog(std::size_t count, std::chrono::milliseconds timeout)
    {
        Bytes got;
        const auto deadline = Clock::now() + timeout;
        while (got.size() < count && Clock::now() < deadline) {
            unsigned char chunk[255];
            const unsigned n = m_port.Read(chunk, sizeof chunk);
            got.insert(got.end(), chunk, chunk + n);
            TakeIntoLog();
            if (n == 0) std::this_thread::sleep_for(1ms);
        }
        return got;
    }

    void TakeIntoLog()
    {
        m_port.TakeLine([this](const linedata::CChunk& chunk) { m_log.Add(chunk); });
    }

    // The bytes of the frames logged, and of the open one, in order.
    Bytes Logged() const
    {
        Bytes bytes;
        for (const linelog::CFrame& frame : m_log.Frames())
            bytes.insert(bytes.end(), frame.bytes.begin(), frame.bytes.end());
        if (const linelog::CFrame* open = m_log.Open())
            bytes.insert(bytes.end(), open->bytes.begin(), open->bytes.end());
        return bytes;
    }

    CPtyPair m_pty;
    CSerialPort m_port{m_pty.DevicePaths()};
    linelog::CLineLog m_log;
};

std::vector<PeerFrame> PeerFrames()
{
    std::vector<PeerFrame> frames;
    for (int i = 0; i < 20; ++i) {
        Bytes bytes(2 + (i * 37) % 60);
        for (std::size_t j = 0; j < bytes.size(); ++j) bytes[j] = static_cast<unsigned char>(i * 11 + j * 3);
        frames.push_back({bytes, {}, {}, {}});
    }
    return frames;
}

// Each frame goes out in two writes well inside the gap, frames apart by over twice the gap.
// A peer thread that the machine held up past these bounds makes the run void, not failed.
bool WriteFrames(int master, std::vector<PeerFrame>& frames)
{
    bool clean = true;
    std::int64_t lastEnd = 0;
    for (PeerFrame& frame : frames) {
        SleepNs(3 * kGapNs);
        const std::size_t half = frame.bytes.size() / 2;
        const std::size_t rest = frame.bytes.size() - half;
        frame.sent = serial::StampNow();
        if (write(master, frame.bytes.data(), half) != ssize_t(half)) return false;
        frame.halfDone = serial::StampNow();
        SleepNs(kGapNs / 20);
        frame.restSent = serial::StampNow();
        if (write(master, frame.bytes.data() + half, rest) != ssize_t(rest)) return false;
        clean = clean && frame.restSent.monoNs - frame.halfDone.monoNs < kGapNs / 2 &&
                frame.sent.monoNs - lastEnd > 2 * kGapNs;
        lastEnd = serial::StampNow().monoNs;
    }
    return clean;
}

// What differs between the frames logged and those the peer made; empty when none does.
std::string Mismatch(const std::deque<linelog::CFrame>& logged, const std::vector<PeerFrame>& frames)
{
    if (logged.size() != frames.size())
        return std::to_string(logged.size()) + " frames for " + std::to_string(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const linelog::CFrame& frame = logged[i];
        const std::int64_t late = frame.first.monoNs - frames[i].sent.monoNs;
        const std::int64_t wallOff = std::llabs(frame.first.wallNs - frames[i].sent.wallNs);
        if (frame.bytes != frames[i].bytes) return "frame " + std::to_string(i) + " has other bytes";
        if (late < 0 || late >= kStampSlackNs || wallOff >= kStampSlackNs)
            return "frame " + std::to_string(i) + " stamped " + std::to_string(late) + " ns late";
    }
    return {};
}

// The bytes must come through whatever the machine does; a machine so loaded that it holds
// the peer or the reader up past the gap may spoil a run's frames, so a few runs are allowed.
TEST_F(LineRecord, FramesSplitWhereThePeerMadeThemAndStampedByItsClock)
{
    std::string mismatch = "the peer thread was held up past the gap in every run";
    for (int attempt = 0; attempt < 3 && !mismatch.empty(); ++attempt) {
        m_log.Clear();
        std::vector<PeerFrame> frames = PeerFrames();
        Bytes all;
        for (const PeerFrame& frame : frames) all.insert(all.end(), frame.bytes.begin(), frame.bytes.end());
        bool clean = false;
        std::thread peer([&] { clean = WriteFrames(m_pty.Master(), frames); });
        const Bytes got = ReadAndLog(all.size(), 5s);
        peer.join();
        ASSERT_EQ(got, all);
        if (!clean) continue;
        m_log.Flush(serial::StampNow().monoNs + 2 * kGapNs);
        mismatch = Mismatch(m_log.Frames(), frames);
    }
    EXPECT_EQ(mismatch, "");
}

TEST_F(LineRecord, WriteIsKeptBeforeTheReplyItBrought)
{
    const Bytes request{0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A};
    ASSERT_EQ(m_port.Write(request.data(), unsigned(request.size())), 1);
    ASSERT_EQ(m_pty.PeerReceive(request.size(), 1s), request);
    const Bytes reply{0x01, 0x03, 0x02, 0x00, 0x2A, 0x39, 0x9B};
    ASSERT_EQ(write(m_pty.Master(), reply.data(), reply.size()), ssize_t(reply.size()));
    ASSERT_EQ(ReadAndLog(reply.size(), 2s), reply);

    m_log.Flush(serial::StampNow().monoNs + 2 * kGapNs);
    ASSERT_EQ(m_log.Frames().size(), 2U);
    const linelog::CFrame& sent = m_log.Frames()[0];
    EXPECT_EQ(sent.direction, linedata::EDirection::kSent);
    EXPECT_EQ(sent.bytes, request);
    EXPECT_LE(sent.first.monoNs, sent.last.monoNs);
    EXPECT_EQ(m_log.Frames()[1].bytes, reply);
    EXPECT_LT(sent.last.monoNs, m_log.Frames()[1].first.monoNs);
}

// Read names the moment the last byte it hands over came: a master ends a reply on the
// silence after it by that stamp, not by when it got round to reading.
TEST_F(LineRecord, ReadTellsWhenItsLastByteCame)
{
    const auto keptByReader = [this](unsigned count) {
        const auto deadline = Clock::now() + 2s;
        while (!(m_port.WaitingForRead() == count && m_pty.QueuedAtDevice() == 0) && Clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        return m_port.WaitingForRead() == count && m_pty.QueuedAtDevice() == 0;
    };
    unsigned char buffer[8];
    linedata::CStamp last{-1, -1};
    EXPECT_EQ(m_port.Read(buffer, sizeof buffer, &last), 0U);
    EXPECT_EQ(last.monoNs, -1);  // nothing taken, nothing said
    ASSERT_EQ(write(m_pty.Master(), "A", 1), 1);
    ASSERT_TRUE(keptByReader(1));
    const std::int64_t between = serial::StampNow().monoNs;
    ASSERT_EQ(write(m_pty.Master(), "B", 1), 1);
    ASSERT_TRUE(keptByReader(2));
    ASSERT_EQ(m_port.Read(buffer, 1, &last), 1U);
    EXPECT_LT(last.monoNs, between);
    ASSERT_EQ(m_port.Read(buffer, sizeof buffer, &last), 1U);
    EXPECT_GT(last.monoNs, between);
}

// Open empties the queue for Read; the log still gets what came before, then the rest.
TEST_F(LineRecord, OpenDiscardsWhatTheReaderQueuedForReadAlone)
{
    ASSERT_EQ(write(m_pty.Master(), "old", 3), 3);
    std::this_thread::sleep_for(50ms);
    ASSERT_EQ(m_pty.QueuedAtDevice(), 0);  // taken into the reader's queue
    ASSERT_EQ(m_port.Open(), 1);
    ASSERT_EQ(write(m_pty.Master(), "new", 3), 3);
    EXPECT_EQ(DrainPort(m_port, 10, 300ms), (Bytes{'n', 'e', 'w'}));
    TakeIntoLog();
    EXPECT_EQ(Logged(), (Bytes{'o', 'l', 'd', 'n', 'e', 'w'}));
}

TEST_F(LineRecord, HangUpEndsTheReaderAndReadsGiveNothing)
{
    EXPECT_FALSE(m_port.HasHungUp());
    m_pty.CloseMaster();
    const auto deadline = Clock::now() + 2s;
    while (!m_port.HasHungUp() && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(m_port.HasHungUp());
    unsigned char buf[16];
    EXPECT_EQ(m_port.Read(buf, sizeof buf), 0U);
}

// The reader sleeps while the line is quiet.
TEST_F(LineRecord, IdleReaderTakesNoTime)
{
    const double before = CpuSeconds();
    std::this_thread::sleep_for(300ms);
    EXPECT_LT(CpuSeconds() - before, 0.03);
}

}  // namespace
