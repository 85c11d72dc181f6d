/*
 * Feeds timed chunks into the line log and checks how they become frames. Received chunks join an
 * open frame until silence, a terminator, the size bound or a sent chunk closes it, while a sent
 * chunk is a closed frame at once. Time comes solely from the stamps in the chunks and from the
 * value given to Flush, so the tests never wait. Closing a frame also runs its check, and under
 * automatic choice the result depends on the frames before it.
 */
#include "linelog/LineLog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace linelog;
using Bytes = std::vector<std::uint8_t>;

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kGapNs = 4 * kMs;

// The wall clock runs at a fixed distance from the monotonic one, so a stamp taken from the wrong
// clock is far off and easy to spot.
Stamp At(std::int64_t monoNs)
{
    return {monoNs, monoNs + 1'700'000'000'000'000'000};
}

// Both stamps are the same, so silence is counted from this one moment.
Chunk Read(std::int64_t monoNs, Bytes bytes)
{
    return {Direction::Received, At(monoNs), At(monoNs), std::move(bytes)};
}

// The first stamp is when the bytes were taken for sending and the second when they had drained;
// they become the first and last stamps of the frame.
Chunk Sent(std::int64_t takenNs, std::int64_t drainedNs, Bytes bytes)
{
    return {Direction::Sent, At(takenNs), At(drainedNs), std::move(bytes)};
}

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// A log on a 4 ms gap that checks nothing, unless a test says otherwise.
class LineLogTest : public ::testing::Test {
protected:
    void SetUp() override { SetRules(-1, Protocol::None); }
    // Replaces the whole rule set, so the gap is given again each time. A terminator of -1 means
    // that no byte value ends a frame.
    void SetRules(int terminator, Protocol protocol)
    {
        FrameRules rules;
        rules.gap = {kGapNs, GapSource::User};
        rules.terminator = terminator;
        rules.protocol = protocol;
        m_log.SetRules(rules);
    }
    std::vector<Bytes> FrameBytes() const
    {
        std::vector<Bytes> frames;
        for (const Frame& frame : m_log.Frames()) frames.push_back(frame.bytes);
        return frames;
    }

    CLineLog m_log;
};

TEST_F(LineLogTest, SilenceLongerThanTheGapSplits)
{
    struct Case {
        std::int64_t silenceNs;
        std::vector<Bytes> frames;
    };
    // The gap itself still belongs to the frame: silence of exactly 4 ms joins the chunks, and one
    // nanosecond more splits them.
    const Case cases[] = {
        {kGapNs - 1, {{1, 2, 3, 4}}},
        {kGapNs, {{1, 2, 3, 4}}},
        {kGapNs + 1, {{1, 2}, {3, 4}}},
    };
    for (const Case& c : cases) {
        // The stamps start over at 10 ms in each case, so the previous case's frames must go
        // first. The gap is set once in SetUp and has to outlast this call.
        m_log.Clear();
        m_log.Add(Read(10 * kMs, {1, 2}));
        m_log.Add(Read(10 * kMs + c.silenceNs, {3, 4}));
        m_log.Flush(1000 * kMs);
        EXPECT_EQ(FrameBytes(), c.frames) << "silence " << c.silenceNs << " ns";
    }
}

TEST_F(LineLogTest, FrameStaysOpenUntilTheLineIsSilent)
{
    m_log.Add(Read(0, {0x01, 0x03}));
    m_log.Add(Read(2 * kMs, {0x02}));
    // Silence counts from the last chunk at 2 ms, not from the start of the frame. At 6 ms exactly
    // the gap is reached but not passed, so the frame stays open; the flush one nanosecond later
    // closes it.
    m_log.Flush(2 * kMs + kGapNs);
    EXPECT_TRUE(m_log.Frames().empty());
    ASSERT_NE(m_log.Open(), nullptr);
    EXPECT_EQ(m_log.Open()->bytes, (Bytes{0x01, 0x03, 0x02}));

    m_log.Flush(2 * kMs + kGapNs + 1);
    EXPECT_EQ(m_log.Open(), nullptr);
    ASSERT_EQ(m_log.Frames().size(), 1U);
    const Frame& frame = m_log.Frames().front();
    EXPECT_EQ(frame.bytes, (Bytes{0x01, 0x03, 0x02}));
    EXPECT_EQ(frame.first.monoNs, 0);
    EXPECT_EQ(frame.last.monoNs, 2 * kMs);
    EXPECT_EQ(frame.index, 1U);
    EXPECT_EQ(frame.direction, Direction::Received);
    EXPECT_FALSE(frame.cut);
}

TEST_F(LineLogTest, CutsAtTheSizeBoundAndGoesOnInTheNextFrame)
{
    // One chunk of 5000 bytes exceeds the bound of 4096 and must give frames of 4096 and 904
    // bytes. The counting pattern shows a byte lost or repeated at the seam.
    Bytes bytes(5000);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
    m_log.Add(Read(0, bytes));
    m_log.Flush(kGapNs + 1);
    ASSERT_EQ(m_log.Frames().size(), 2U);
    const Frame& first = m_log.Frames()[0];
    const Frame& rest = m_log.Frames()[1];
    EXPECT_EQ(first.bytes, Bytes(bytes.begin(), bytes.begin() + 4096));
    // The mark is on the frame that was cut short, not on the one that carries on from it.
    EXPECT_TRUE(first.cut);
    EXPECT_EQ(rest.bytes, Bytes(bytes.begin() + 4096, bytes.end()));
    EXPECT_FALSE(rest.cut);
    EXPECT_EQ(rest.index, 2U);
}

TEST_F(LineLogTest, TerminatorEndsAFrameOnlyWhenSet)
{
    struct Case {
        int terminator;
        std::vector<Bytes> frames;
    };
    // The terminator stays at the end of its own frame. The second frame starts in the first chunk
    // and ends in the second, and the unfinished "@02" is closed by the flush. Without a
    // terminator the same bytes are one frame, since the chunks lie just 1 ms apart.
    const Case cases[] = {
        {'\r', {Text("@00RD*\r"), Text("@01RD*\r"), Text("@02")}},
        {-1, {Text("@00RD*\r@01RD*\r@02")}},
    };
    for (const Case& c : cases) {
        m_log.Clear();
        SetRules(c.terminator, Protocol::None);
        m_log.Add(Read(0, Text("@00RD*\r@01")));
        m_log.Add(Read(kMs, Text("RD*\r@02")));
        m_log.Flush(kMs + kGapNs + 1);
        EXPECT_EQ(FrameBytes(), c.frames) << "terminator " << c.terminator;
    }
}

TEST_F(LineLogTest, SentChunkIsOneFrameAndClosesTheOpenOne)
{
    m_log.Add(Read(0, {0xAA}));
    // Sending closes the received frame after 1 ms, well inside the 4 ms gap, because a frame
    // never mixes directions.
    m_log.Add(Sent(kMs, 3 * kMs, {0x01, 0x03}));
    // An empty sent chunk leaves no frame and uses up no index, which is why the next received
    // frame is number 3.
    m_log.Add(Sent(4 * kMs, 4 * kMs, {}));
    m_log.Add(Read(5 * kMs, {0xBB}));
    ASSERT_EQ(m_log.Frames().size(), 2U);
    EXPECT_EQ(m_log.Frames()[0].bytes, Bytes{0xAA});
    const Frame& sent = m_log.Frames()[1];
    EXPECT_EQ(sent.direction, Direction::Sent);
    EXPECT_EQ(sent.bytes, (Bytes{0x01, 0x03}));
    EXPECT_EQ(sent.first.monoNs, kMs);
    EXPECT_EQ(sent.last.monoNs, 3 * kMs);
    EXPECT_EQ(sent.index, 2U);
    ASSERT_NE(m_log.Open(), nullptr);
    // A frame has its index while still open, before it joins the closed ones.
    EXPECT_EQ(m_log.Open()->index, 3U);
}

TEST(LineLogBound, DropsTheOldestAndCountsThem)
{
    CLineLog log(3);
    // Five frames go into a log that holds three, so numbers 1 and 2 are dropped and 3 to 5
    // remain. Each byte is one less than its frame's index, hence the 2 in the oldest frame kept.
    for (int i = 0; i < 5; ++i) log.Add(Sent(i * kMs, i * kMs, {static_cast<std::uint8_t>(i)}));
    ASSERT_EQ(log.Frames().size(), 3U);
    EXPECT_EQ(log.Frames().front().index, 3U);
    EXPECT_EQ(log.Frames().front().bytes, Bytes{2});
    EXPECT_EQ(log.Dropped(), 2U);
    EXPECT_EQ(log.Added(), 5U);

    // Clearing restarts the numbering and both counters, so the next frame is number 1 again.
    log.Clear();
    log.Add(Sent(0, 0, {9}));
    EXPECT_EQ(log.Frames().front().index, 1U);
    EXPECT_EQ(log.Dropped(), 0U);
    EXPECT_EQ(log.Added(), 1U);
}

TEST_F(LineLogTest, ChecksEachFrameAsItCloses)
{
    SetRules(-1, Protocol::ModbusRtu);
    m_log.Add(Read(0, {0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0B}));
    m_log.Flush(kGapNs + 1);
    ASSERT_EQ(m_log.Frames().size(), 1U);
    EXPECT_EQ(m_log.Frames()[0].verdict, Verdict::Bad);
    EXPECT_EQ(m_log.Frames()[0].expected, 0x840A);
}

// Under Automatic a frame that fits neither protocol is judged by the one that held last.
TEST_F(LineLogTest, AutomaticJudgesAMisfitByTheProtocolThatHeld)
{
    SetRules(-1, Protocol::Automatic);
    const Bytes wrongCrc{0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0B};
    // Nothing has held yet, so this frame gets no check. The same bytes are judged as Modbus after
    // the good Modbus frame, and as Host Link after the good Host Link frame. Sent chunks are used
    // because they close without a flush.
    m_log.Add(Sent(0, 0, wrongCrc));
    m_log.Add(Sent(kMs, kMs, {0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A}));
    m_log.Add(Sent(2 * kMs, 2 * kMs, wrongCrc));
    m_log.Add(Sent(3 * kMs, 3 * kMs, Text("@00RD0000000157*\r")));
    m_log.Add(Sent(4 * kMs, 4 * kMs, wrongCrc));
    const std::deque<Frame>& frames = m_log.Frames();
    ASSERT_EQ(frames.size(), 5U);
    EXPECT_EQ(frames[0].check, Check::None);
    EXPECT_EQ(frames[2].check, Check::ModbusRtu);
    EXPECT_EQ(frames[2].verdict, Verdict::Bad);
    EXPECT_EQ(frames[2].expected, 0x840A);
    EXPECT_EQ(frames[4].check, Check::HostLink);
    EXPECT_EQ(frames[4].verdict, Verdict::Bad);

    // Clearing also forgets which protocol held last, so the misfit goes unjudged once more.
    m_log.Clear();
    m_log.Add(Sent(0, 0, wrongCrc));
    EXPECT_EQ(m_log.Frames()[0].check, Check::None);
}

}  // namespace
