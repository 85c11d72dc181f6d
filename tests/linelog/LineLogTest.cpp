/*
 * Drives the line log with hand-stamped chunks and checks how it cuts them into frames, numbers
 * them, judges them and drops the oldest. Received bytes gather in an open frame until silence, a
 * terminator, a break, the size bound or a sent chunk closes it; a chunk sent on the port is a
 * frame at once. Time comes only from the stamps and from the argument of Flush, so no test waits,
 * and a test that wants the last received frame closed has to flush past the gap. The fixture uses
 * a 4 ms gap and the default bounds, while the bound tests build logs of their own.
 */
#include "linelog/LineLog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace linelog;
using linedata::CChunk;
using linedata::EDirection;
using linedata::CStamp;
using Bytes = std::vector<std::uint8_t>;

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kGapNs = 4 * kMs;

// The wall clock runs at a fixed distance from the monotonic one, so a mix-up of the two shows as
// a huge time.
CStamp At(std::int64_t monoNs)
{
    return {monoNs, monoNs + 1'700'000'000'000'000'000};
}

// Both stamps are the same, as the bytes of a read count as arriving at one moment.
CChunk Read(std::int64_t monoNs, Bytes bytes)
{
    return {EDirection::kReceived, At(monoNs), At(monoNs), std::move(bytes)};
}

// The two stamps become the first and last of the frame, so a sent frame can span time although it
// comes as one chunk.
CChunk Sent(std::int64_t takenNs, std::int64_t drainedNs, Bytes bytes)
{
    return {EDirection::kSent, At(takenNs), At(drainedNs), std::move(bytes)};
}

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// A log on a 4 ms gap that checks nothing, unless a test says otherwise.
class LineLogTest : public ::testing::Test {
protected:
    void SetUp() override { SetRules(-1, EProtocol::kNone); }
    // The rules are replaced as a whole, so a test that changes one thing still gets the 4 ms gap.
    // They outlast Clear: the tests that clear within a loop rely on the gap still being set.
    void SetRules(int terminator, EProtocol protocol)
    {
        CFrameRules rules;
        rules.gap = {kGapNs, EGapSource::kUser};
        rules.terminator = terminator;
        rules.protocol = protocol;
        m_log.SetRules(rules);
    }
    // Closed frames only: bytes still in an open frame are missing here until something closes it.
    std::vector<Bytes> FrameBytes() const
    {
        std::vector<Bytes> frames;
        for (const CFrame& frame : m_log.Frames()) frames.push_back(frame.bytes);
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
    // The gap itself still joins: with the first read at 10 ms, one at 14 ms continues the frame
    // and one a nanosecond later starts a new one.
    const Case cases[] = {
        {kGapNs - 1, {{1, 2, 3, 4}}},
        {kGapNs, {{1, 2, 3, 4}}},
        {kGapNs + 1, {{1, 2}, {3, 4}}},
    };
    for (const Case& c : cases) {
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
    // At 6 ms the silence since the read at 2 ms equals the gap, which is not yet enough; one
    // nanosecond more closes the frame.
    m_log.Flush(2 * kMs + kGapNs);
    EXPECT_TRUE(m_log.Frames().empty());
    ASSERT_NE(m_log.Open(), nullptr);
    EXPECT_EQ(m_log.Open()->bytes, (Bytes{0x01, 0x03, 0x02}));

    m_log.Flush(2 * kMs + kGapNs + 1);
    EXPECT_EQ(m_log.Open(), nullptr);
    ASSERT_EQ(m_log.Frames().size(), 1U);
    const CFrame& frame = m_log.Frames().front();
    EXPECT_EQ(frame.bytes, (Bytes{0x01, 0x03, 0x02}));
    EXPECT_EQ(frame.first.monoNs, 0);
    // The frame ends at its last read, not at the time of the flush that closed it.
    EXPECT_EQ(frame.last.monoNs, 2 * kMs);
    EXPECT_EQ(frame.index, 1U);
    EXPECT_EQ(frame.direction, EDirection::kReceived);
    EXPECT_FALSE(frame.cut);
}

TEST_F(LineLogTest, CutsAtTheSizeBoundAndGoesOnInTheNextFrame)
{
    // 5000 bytes in one read give a full frame of 4096, marked as cut, and one of 904 that only
    // the flush closes, and so is not cut.
    Bytes bytes(5000);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
    m_log.Add(Read(0, bytes));
    m_log.Flush(kGapNs + 1);
    ASSERT_EQ(m_log.Frames().size(), 2U);
    const CFrame& first = m_log.Frames()[0];
    const CFrame& rest = m_log.Frames()[1];
    EXPECT_EQ(first.bytes, Bytes(bytes.begin(), bytes.begin() + 4096));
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
    // The terminator stays as the last byte of its frame. The second frame is pieced together from
    // two reads, and the unfinished @02 is closed by the silence after 1 ms.
    const Case cases[] = {
        {'\r', {Text("@00RD*\r"), Text("@01RD*\r"), Text("@02")}},
        {-1, {Text("@00RD*\r@01RD*\r@02")}},
    };
    for (const Case& c : cases) {
        // Clearing first means that no frame is open when the rules change.
        m_log.Clear();
        SetRules(c.terminator, EProtocol::kNone);
        m_log.Add(Read(0, Text("@00RD*\r@01")));
        m_log.Add(Read(kMs, Text("RD*\r@02")));
        m_log.Flush(kMs + kGapNs + 1);
        EXPECT_EQ(FrameBytes(), c.frames) << "terminator " << c.terminator;
    }
}

// A mark goes with its byte into whichever frame holds it, at the byte's offset there; the 00
// of a break is the last byte of its frame, within a read as at its end.
TEST_F(LineLogTest, MarksFollowTheirBytesAndABreakEndsItsFrame)
{
    using linedata::CMark;
    using linedata::EMarkKind;
    // The break at offset 2 closes the first frame in the middle of the read, and 03 opens the
    // next. That one byte shifts the marks of the second read from 1 and 2 to 2 and 3.
    CChunk first = Read(0, {0x01, 0x02, 0x00, 0x03});
    first.marks = {{1, EMarkKind::kLineError}, {2, EMarkKind::kBreak}};
    CChunk second = Read(kMs, {0x04, 0x05, 0x00});
    second.marks = {{1, EMarkKind::kLineError}, {2, EMarkKind::kBreak}};
    m_log.Add(first);
    m_log.Add(second);
    // No flush was needed: the break closes its frame at once.
    EXPECT_EQ(m_log.Open(), nullptr);
    ASSERT_EQ(FrameBytes(), (std::vector<Bytes>{{0x01, 0x02, 0x00}, {0x03, 0x04, 0x05, 0x00}}));
    EXPECT_EQ(m_log.Frames()[0].marks, (std::vector<CMark>{{1, EMarkKind::kLineError}, {2, EMarkKind::kBreak}}));
    EXPECT_EQ(m_log.Frames()[1].marks, (std::vector<CMark>{{2, EMarkKind::kLineError}, {3, EMarkKind::kBreak}}));
}

TEST_F(LineLogTest, SentChunkIsOneFrameAndClosesTheOpenOne)
{
    m_log.Add(Read(0, {0xAA}));
    // Only 1 ms has passed since AA, less than the gap, so it is the sent chunk that closes the
    // received frame.
    m_log.Add(Sent(kMs, 3 * kMs, {0x01, 0x03}));
    // An empty sent chunk leaves no frame and uses up no index: the read after it gets 3.
    m_log.Add(Sent(4 * kMs, 4 * kMs, {}));
    m_log.Add(Read(5 * kMs, {0xBB}));
    ASSERT_EQ(m_log.Frames().size(), 2U);
    EXPECT_EQ(m_log.Frames()[0].bytes, Bytes{0xAA});
    const CFrame& sent = m_log.Frames()[1];
    EXPECT_EQ(sent.direction, EDirection::kSent);
    EXPECT_EQ(sent.bytes, (Bytes{0x01, 0x03}));
    EXPECT_EQ(sent.first.monoNs, kMs);
    EXPECT_EQ(sent.last.monoNs, 3 * kMs);
    EXPECT_EQ(sent.index, 2U);
    ASSERT_NE(m_log.Open(), nullptr);
    // A frame has its index while still open, one past the two already closed.
    EXPECT_EQ(m_log.Open()->index, 3U);
}

// The tap's two ways on one clock: the master's bytes (A to B) interleaved with the reply's
// (B to A), which begins before the request's silence has run out.
TEST_F(LineLogTest, EachWayOfTheTapKeepsAFrameOfItsOwnOpen)
{
    // Direction and path are set to agree here, as A to B counts as sent. Unlike a chunk sent on
    // the port, a sent chunk of the tap stays open and can grow.
    const auto tap = [](linedata::EPath path, std::int64_t monoNs, Bytes bytes) {
        const EDirection direction = path == linedata::EPath::kAtoB ? EDirection::kSent : EDirection::kReceived;
        return CChunk{direction, At(monoNs), At(monoNs), std::move(bytes), {}, path};
    };
    m_log.Add(tap(linedata::EPath::kAtoB, 0, {0x01, 0x03}));
    m_log.Add(tap(linedata::EPath::kAtoB, kMs, {0x00, 0x00}));
    m_log.Add(tap(linedata::EPath::kBtoA, 2 * kMs, {0x01}));
    // The reply paused for 3 ms, so it goes on. The request has been silent since 1 ms, exactly
    // the gap, so it would not be due yet either.
    m_log.Add(tap(linedata::EPath::kBtoA, 5 * kMs, {0x83, 0x02}));
    // Both open: the reply's bytes neither closed the request nor joined it.
    EXPECT_TRUE(m_log.Frames().empty());
    ASSERT_NE(m_log.Open(), nullptr);
    EXPECT_EQ(m_log.Open()->path, linedata::EPath::kAtoB);

    m_log.Add(tap(linedata::EPath::kAtoB, 8 * kMs, {0x11}));  // closes the request, silent since 1 ms
    // Closes both ways, the reply last heard at 5 ms before the byte from 8 ms, and the indexes
    // follow that order.
    m_log.Flush(20 * kMs);
    ASSERT_EQ(FrameBytes(), (std::vector<Bytes>{{0x01, 0x03, 0x00, 0x00}, {0x01, 0x83, 0x02}, {0x11}}));
    const std::deque<CFrame>& frames = m_log.Frames();
    EXPECT_EQ(frames[0].direction, EDirection::kSent);
    EXPECT_EQ(frames[1].direction, EDirection::kReceived);
    EXPECT_EQ(frames[1].path, linedata::EPath::kBtoA);
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i].index, i + 1);
    EXPECT_EQ(m_log.Open(), nullptr);
}

// The frame window skips its redraw while the revision stands, so every change of the frames,
// the open one included, must move it.
TEST_F(LineLogTest, RevisionMovesWithEveryChangeAndOnlyThen)
{
    struct Step {
        const char* what;
        std::function<void()> act;
        bool bMoves;
    };
    // The steps build on one another and must run in this order: the flush at 3 ms finds 2 ms of
    // silence and changes nothing, the one at 10 ms closes the frame, and the one at 20 ms then
    // has nothing left to close.
    const Step steps[] = {
        {"first read", [&] { m_log.Add(Read(0, Text("AB"))); }, true},
        {"the open frame grows", [&] { m_log.Add(Read(1 * kMs, Text("C"))); }, true},
        {"a read of no bytes", [&] { m_log.Add(Read(2 * kMs, {})); }, false},
        {"not yet silent for the gap", [&] { m_log.Flush(3 * kMs); }, false},
        {"closed by the silence", [&] { m_log.Flush(10 * kMs); }, true},
        {"nothing open", [&] { m_log.Flush(20 * kMs); }, false},
        {"an overrun noted", [&] { m_log.AddOverruns(2); }, true},
        {"no overrun", [&] { m_log.AddOverruns(0); }, false},
        {"cleared", [&] { m_log.Clear(); }, true},
    };
    for (const Step& step : steps) {
        const std::uint64_t before = m_log.Revision();
        step.act();
        EXPECT_EQ(m_log.Revision() != before, step.bMoves) << step.what;
    }
}

// An overrun is noted after the frames closed by the look that found it, before the one still
// open; looks with no frame closed between them add up in one note.
TEST_F(LineLogTest, OverrunsAreNotedAfterTheFramesClosedSoFar)
{
    m_log.AddOverruns(1);
    m_log.Add(Read(0, Text("AB")));
    // AB is still open, so no frame has closed since the first overrun and the two counts make one
    // note of 3.
    m_log.AddOverruns(2);
    m_log.Flush(10 * kMs);
    m_log.Add(Read(20 * kMs, Text("C")));
    m_log.AddOverruns(3);
    m_log.AddOverruns(4);
    m_log.Flush(30 * kMs);
    // A count of 0 adds no note, although a frame has closed since the last one.
    m_log.AddOverruns(0);
    // The first number is the index of the last frame closed before the note, 0 when there was
    // none; the second is the sum of the overruns.
    EXPECT_EQ(m_log.Notes(), (std::deque<CLineNote>{{0, 3}, {1, 7}}));
    EXPECT_EQ(m_log.Added(), 2U);
    m_log.Clear();
    EXPECT_TRUE(m_log.Notes().empty());
}

// A note goes when the frame after it goes: while that one is kept, the note stays before it.
TEST(LineLogBound, ANoteGoesWithTheFrameAfterIt)
{
    CLineLog log(2);
    log.AddOverruns(1);
    log.Add(Sent(0, 0, {1}));
    log.AddOverruns(2);
    log.Add(Sent(kMs, kMs, {2}));
    // The third frame pushes out frame 1 and with it the note before it. The note {1, 2} stays,
    // though frame 1 is gone, because frame 2 is still kept.
    log.Add(Sent(2 * kMs, 2 * kMs, {3}));
    EXPECT_EQ(log.Notes(), (std::deque<CLineNote>{{1, 2}}));
    EXPECT_EQ(log.Frames().front().index, 2U);
    log.Add(Sent(3 * kMs, 3 * kMs, {4}));
    EXPECT_TRUE(log.Notes().empty());
}

TEST(LineLogBound, DropsTheOldestAndCountsThem)
{
    CLineLog log(3);
    // Sent chunks close at once, so five of them make five frames without a flush. Frames 1 and 2
    // go, which leaves index 3, holding byte 2, in front.
    for (int i = 0; i < 5; ++i) log.Add(Sent(i * kMs, i * kMs, {static_cast<std::uint8_t>(i)}));
    ASSERT_EQ(log.Frames().size(), 3U);
    EXPECT_EQ(log.Frames().front().index, 3U);
    EXPECT_EQ(log.Frames().front().bytes, Bytes{2});
    EXPECT_EQ(log.Dropped(), 2U);
    EXPECT_EQ(log.Added(), 5U);

    // Clear starts the count afresh: the index begins at 1 again, and the dropped, added and byte
    // totals hold nothing from before.
    log.Clear();
    log.Add(Sent(0, 0, {9}));
    EXPECT_EQ(log.Frames().front().index, 1U);
    EXPECT_EQ(log.Dropped(), 0U);
    EXPECT_EQ(log.Added(), 1U);
    EXPECT_EQ(log.KeptBytes(), 1U);
}

// Frames of these sizes, one after another: whichever bound they reach first drops the oldest.
TEST(LineLogBound, WhicheverBoundComesFirstDropsTheOldest)
{
    struct Case {
        const char* what;
        std::size_t keep;
        std::size_t keepBytes;
        std::vector<std::size_t> sizes;
        std::vector<std::size_t> kept;
    };
    // The byte bound may be reached but not passed: 3 + 2 + 4 is 9, and dropping the 3 leaves
    // exactly 6. In the fourth case 11 bytes shrink to 10, 8 and then 5 before the rest fits. A
    // frame of 7 alone exceeds the bound but stays, as the newest is not dropped.
    const Case cases[] = {
        {"frames first", 2, 100, {1, 2, 3}, {2, 3}},
        {"bytes first", 10, 6, {3, 2, 4}, {2, 4}},
        {"exactly at the byte bound", 10, 6, {2, 4}, {2, 4}},
        {"one large frame drops several", 10, 6, {1, 2, 3, 5}, {5}},
        {"the newest stays, alone beyond the bound", 10, 6, {2, 7}, {7}},
    };
    for (const Case& c : cases) {
        CLineLog log(c.keep, c.keepBytes);
        for (std::size_t i = 0; i < c.sizes.size(); ++i)
            log.Add(Sent(std::int64_t(i) * kMs, std::int64_t(i) * kMs, Bytes(c.sizes[i], 0xAA)));
        std::vector<std::size_t> kept;
        for (const CFrame& frame : log.Frames()) kept.push_back(frame.bytes.size());
        EXPECT_EQ(kept, c.kept) << c.what;
        EXPECT_EQ(log.Dropped(), c.sizes.size() - c.kept.size()) << c.what;
        std::size_t bytes = 0;
        for (const std::size_t size : c.kept) bytes += size;
        // The byte total has to shrink with each frame dropped, or later frames would be dropped
        // too early.
        EXPECT_EQ(log.KeptBytes(), bytes) << c.what;
    }
}

// Received frames cut at 4,096 bytes: the default log keeps kKeepBytes of them, far fewer than
// kKeep, and counts the rest as dropped.
TEST(LineLogBound, ByDefaultLargeFramesAreKeptByTheirBytes)
{
    constexpr std::size_t kFits = CLineLog::kKeepBytes / 4096;
    CLineLog log;
    // The reads lie 1 ms apart, within the gap, so only the size bound separates them. A frame
    // closes as soon as it holds 4096 bytes, which is why the last one counts without a flush.
    for (std::size_t i = 0; i < kFits + 3; ++i) log.Add(Read(std::int64_t(i) * kMs, Bytes(4096, 0x55)));
    EXPECT_EQ(log.Frames().size(), kFits);
    EXPECT_EQ(log.Dropped(), 3U);
    // Equality holds because the bound is a whole number of such frames.
    EXPECT_EQ(log.KeptBytes(), CLineLog::kKeepBytes);
    EXPECT_EQ(log.Frames().front().index, 4U);
}

TEST_F(LineLogTest, ChecksEachFrameAsItCloses)
{
    SetRules(-1, EProtocol::kModbusRtu);
    // The last byte is one off, so the verdict is bad while the expected value still gives the
    // right CRC.
    m_log.Add(Read(0, {0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0B}));
    m_log.Flush(kGapNs + 1);
    ASSERT_EQ(m_log.Frames().size(), 1U);
    EXPECT_EQ(m_log.Frames()[0].verdict, EVerdict::kBad);
    EXPECT_EQ(m_log.Frames()[0].expected, 0x840A);
}

// Under Automatic a frame that fits neither protocol is judged by the one that held last.
TEST_F(LineLogTest, AutomaticJudgesAMisfitByTheProtocolThatHeld)
{
    SetRules(-1, EProtocol::kAutomatic);
    const Bytes wrongCrc{0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0B};
    // Nothing has held yet, so this misfit gets no check. The same bytes are judged as MODBUS
    // after the good MODBUS frame, and as host link after the good host link frame.
    m_log.Add(Sent(0, 0, wrongCrc));
    m_log.Add(Sent(kMs, kMs, {0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A}));
    m_log.Add(Sent(2 * kMs, 2 * kMs, wrongCrc));
    m_log.Add(Sent(3 * kMs, 3 * kMs, Text("@00RD0000000157*\r")));
    m_log.Add(Sent(4 * kMs, 4 * kMs, wrongCrc));
    const std::deque<CFrame>& frames = m_log.Frames();
    ASSERT_EQ(frames.size(), 5U);
    EXPECT_EQ(frames[0].check, ECheck::kNone);
    EXPECT_EQ(frames[2].check, ECheck::kModbusRtu);
    EXPECT_EQ(frames[2].verdict, EVerdict::kBad);
    EXPECT_EQ(frames[2].expected, 0x840A);
    EXPECT_EQ(frames[4].check, ECheck::kHostLink);
    EXPECT_EQ(frames[4].verdict, EVerdict::kBad);

    // Clear also forgets which protocol held last, so the same misfit is again left without a
    // check.
    m_log.Clear();
    m_log.Add(Sent(0, 0, wrongCrc));
    EXPECT_EQ(m_log.Frames()[0].check, ECheck::kNone);
}

}  // namespace
