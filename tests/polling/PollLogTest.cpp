/*
 * Feeds a poll log hand-made frames on a simulated clock, then checks how it pairs, counts,
 * decodes and exports them. The fixture owns the log, the last frame index and the present time;
 * Request, Receive and Quiet move that time on, so the order of the calls in a test is its
 * timeline. Indexes start at 1 in each test, and the expectations name frames by them. CountAfresh
 * recounts the statistics from the notes and pairs still held, to compare with the ones the log
 * keeps up step by step.
 */
#include "polling/PollLog.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "LogFrames.h"
#include "polling/PollText.h"

namespace polling {
namespace {

using linedata::EDirection;
using logtest::Bytes;
using logtest::kMs;
using logtest::WithCrc;

Bytes Read(int slave) { return WithCrc({static_cast<std::uint8_t>(slave), 0x03, 0x00, 0x00, 0x00, 0x02}); }

// Answers Read, which asks for two registers from address 0: a byte count of 4, then the
// registers, high byte first. The second is fixed at 0xFFFE, 65534 unsigned or -2 signed; Reply(1,
// 0x15) carries 00 15 FF FE.
Bytes Reply(int slave, std::uint16_t first)
{
    return WithCrc({static_cast<std::uint8_t>(slave), 0x03, 0x04, static_cast<std::uint8_t>(first >> 8),
                    static_cast<std::uint8_t>(first & 0xFF), 0xFF, 0xFE});
}

// A run of polls as the line log would give it: each request 1 ms long, then what came back.
class PollRun : public ::testing::Test {
protected:
    void Request(int slave) { Add(EDirection::kSent, Read(slave), 1); }
    // afterMs runs from the end of the frame before, since Add leaves the clock there, so right
    // after a Request it is the response time. The verdict is set by hand: the bytes passed with
    // kBad still carry a matching CRC.
    void Receive(Bytes bytes, double afterMs, linelog::EVerdict verdict = linelog::EVerdict::kOk)
    {
        m_nowMs += afterMs;
        Add(EDirection::kReceived, std::move(bytes), 1, verdict);
    }
    // Silence adds no frame, so Tick has to tell the log how late it is; that is how a request
    // with nothing after it times out.
    void Quiet(double ms) { m_nowMs += ms; m_log.Tick(static_cast<std::int64_t>(m_nowMs * kMs)); }

    void Add(EDirection direction, Bytes bytes, double lengthMs,
             linelog::EVerdict verdict = linelog::EVerdict::kOk)
    {
        // Raised before use, so the first frame is 1 and m_nIndex stays the index of the last one
        // added, which the trims below count from.
        linelog::CFrame frame = logtest::MakeFrame(++m_nIndex, direction, std::move(bytes), m_nowMs,
                                               m_nowMs + lengthMs);
        frame.verdict = verdict;
        m_nowMs += lengthMs;
        m_log.Add(frame);
    }

    CPollLog m_log;
    std::uint64_t m_nIndex = 0;
    double m_nowMs = 0;
};

TEST_F(PollRun, CountsEachKindOfExchangePerSlave)
{
    Request(1), Receive(Reply(1, 10), 5);                              // answered in 5 ms
    Request(1), Receive(Reply(1, 11), 7);                              // 7 ms
    Request(1), Receive(Reply(1, 12), 9, linelog::EVerdict::kBad);     // 9 ms, wrong CRC
    Request(1), Quiet(1001);                                           // time-out
    Request(1), Receive(WithCrc({0x01, 0x83, 0x02}), 3);               // exception, 3 ms
    // The time runs on through the echo: 20 ms of silence, 1 ms of echo and 20 ms more make 41 ms
    // from the request's end to the reply's start.
    Request(2), Receive(Read(2), 20), Receive(Reply(2, 5), 20);        // echo, reply in 41 ms
    Receive(Reply(1, 13), 30);                                         // nobody asked
    Request(2);                                                        // still waiting

    const CPollStats stats = m_log.Stats();
    const CSlaveStats& total = stats.total;
    EXPECT_EQ(total.requests, 7u);
    EXPECT_EQ(total.replies, 5u);
    EXPECT_EQ(total.validReplies, 4u);
    EXPECT_EQ(total.badChecks, 1u);
    EXPECT_EQ(total.timeouts, 1u);
    EXPECT_EQ(total.exceptions, 1u);
    EXPECT_EQ(total.unexpected, 1u);
    EXPECT_EQ(total.echoes, 1u);
    // The times are 3, 5, 7, 9 and 41 ms, the bad reply's 9 included. By nearest rank the median
    // is the third, 7, and the 95th percentile is rank 4.75 rounded up to 5, so 41.
    EXPECT_EQ(total.response.count, 5u);
    EXPECT_EQ(total.response.minNs, 3 * kMs);
    EXPECT_EQ(total.response.medianNs, 7 * kMs);
    EXPECT_EQ(total.response.p95Ns, 41 * kMs);
    EXPECT_EQ(total.response.maxNs, 41 * kMs);

    ASSERT_EQ(stats.slaves.size(), 2u);
    EXPECT_EQ(stats.slaves[0].slave, 1);
    EXPECT_EQ(stats.slaves[0].requests, 5u);
    EXPECT_EQ(stats.slaves[0].unexpected, 1u);
    EXPECT_EQ(stats.slaves[0].response.maxNs, 9 * kMs);
    EXPECT_EQ(stats.slaves[1].slave, 2);
    EXPECT_EQ(stats.slaves[1].requests, 2u);
    EXPECT_EQ(stats.slaves[1].echoes, 1u);
    EXPECT_EQ(stats.slaves[1].response.count, 1u);
}

// The statistics counted afresh over every frame the log keeps.
CPollStats CountAfresh(const CPollLog& log, std::uint64_t lastIndex)
{
    std::map<int, std::pair<CSlaveStats, std::vector<std::int64_t>>> bySlave;
    CPollStats stats;
    std::vector<std::int64_t> times;
    // Adds one frame to the total or to a slave's row; each bool adds 0 or 1. Requests and replies
    // share the overlap mark, so the direction picks the counter, and an overlapping reply still
    // counts as a reply. Times come only from the request's side, kAnswered, so an exchange gives
    // one time and not two.
    const auto count = [](CSlaveStats& s, const CFrameNote& note, const CPair& pair, std::vector<std::int64_t>& t) {
        const bool bReceived = note.direction == EDirection::kReceived;
        const bool bOverlap = pair.mark == EPairMark::kOverlap;
        const bool bReply = pair.mark == EPairMark::kReply || (bReceived && bOverlap);
        s.requests += !bReceived;
        s.overlapRequests += !bReceived && bOverlap;
        s.overlapReplies += bReceived && bOverlap;
        s.timeouts += pair.mark == EPairMark::kTimedOut;
        s.badChecks += bReceived && note.verdict == linelog::EVerdict::kBad;
        s.unexpected += pair.mark == EPairMark::kUnexpected;
        s.echoes += pair.mark == EPairMark::kEcho;
        s.replies += bReply;
        s.validReplies += bReply && note.verdict == linelog::EVerdict::kOk;
        s.exceptions += bReply && note.bException;
        if (pair.mark == EPairMark::kAnswered)
            t.push_back(pair.responseNs);
    };
    for (std::uint64_t index = 1; index <= lastIndex; ++index) {
        const CFrameNote* note = log.Note(index);
        if (!note)
            continue;
        count(stats.total, *note, log.PairOf(index), times);
        // A row comes into being with the first kept note of its slave, so the log must not hold
        // on to a row of zeros for a slave whose frames are gone.
        auto& [slaveStats, slaveTimes] = bySlave[note->slave];
        slaveStats.slave = note->slave;
        count(slaveStats, *note, log.PairOf(index), slaveTimes);
    }
    stats.total.response = SummariseTimes(times);
    for (auto& [slave, entry] : bySlave) {
        entry.first.response = SummariseTimes(entry.second);
        stats.slaves.push_back(entry.first);
    }
    return stats;
}

// The log keeps its statistics as frames come, time out and are dropped: at every step they
// are what a count over the kept frames gives, whatever was dropped, even an open exchange.
TEST_F(PollRun, StatisticsKeptAsFramesComeEqualACountOverTheKeptFrames)
{
    // Slaves go round in threes and kinds of exchange in eights, so 24 steps bring each kind to
    // each slave. Waiting requests reach into later steps: i = 6 leaves one to slave 1, which is
    // next asked at i = 9.
    const auto step = [this](int i) {
        const int slave = 1 + i % 3;
        switch (i % 8) {
        case 0: Request(slave), Receive(Reply(slave, std::uint16_t(i)), 2 + i % 5); break;
        case 1: Request(slave), Receive(Reply(slave, 1), 4, linelog::EVerdict::kBad); break;
        case 2: Request(slave), Quiet(1001); break;
        case 3: Request(slave), Receive(WithCrc({std::uint8_t(slave), 0x83, 0x02}), 3); break;
        case 4: Request(slave), Receive(Read(slave), 1), Receive(Reply(slave, 2), 6); break;
        case 5: Receive(Reply(slave, 3), 30); break;
        case 6: Request(slave); break;  // left waiting while the next ones come
        case 7: Request(slave), Request(slave), Receive(Reply(slave, 5), 2); break;  // overlap
        default: Request(slave), Receive(Reply(slave, 4), 1 + i % 11); break;
        }
    };
    for (int i = 0; i < 400; ++i) {
        step(i);
        // Trim takes the first index to keep: at i = 22 the last index is 42, and Trim(12) leaves
        // 12 to 42. The index is unsigned, so the check against 30 keeps the subtraction from
        // wrapping round.
        if (i % 23 == 22)
            m_log.Trim(m_nIndex > 30 ? m_nIndex - 30 : 1);  // keeps the last frames
        if (i % 61 == 60) {
            Request(1);
            m_log.Trim(m_nIndex);  // drops all but the request still waiting
        }
        if (i % 97 == 96) {
            Request(2);
            m_log.Trim(m_nIndex + 1);  // drops the open exchange too
        }
        // Compared after each step, and stopped at the first difference, so that the step number
        // points to the exchange or trim that caused it.
        ASSERT_EQ(m_log.Stats(), CountAfresh(m_log, m_nIndex)) << "step " << i;
    }
    m_log.Clear();
    EXPECT_EQ(m_log.Stats(), CPollStats{});
}

TEST_F(PollRun, NotesDecodeRepliesWithTheirRequest)
{
    Request(1), Receive(Reply(1, 0x15), 5);
    Request(1), Receive(Reply(2, 0x15), 5);
    // Each register shows its address, then hex, unsigned and signed. The address is in the
    // request alone, so this text also proves that the two were read together.
    EXPECT_EQ(m_log.Note(2)->text, "从站1 功能03 读保持寄存器 4字节 [0] 0015 21 21 [1] FFFE 65534 -2");
    EXPECT_FALSE(m_log.Note(2)->bMismatched);
    EXPECT_TRUE(m_log.Note(4)->bMismatched);
    EXPECT_EQ(m_log.Note(4)->slave, 1);  // counted with the request it answers
    EXPECT_EQ(m_log.Note(5), nullptr);
}

// A reply is read with the request it answers, which need not be the last one sent; one that
// may answer several identical requests is read with them, counted apart and has no time.
TEST_F(PollRun, WaitingRequestsAndOverlaps)
{
    m_log.Follow({1, 0, false});
    Request(1), Request(2), Receive(Reply(1, 0x15), 5);
    EXPECT_EQ(m_log.PairOf(3).partner, 1u);
    EXPECT_EQ(m_log.Note(3)->text, "从站1 功能03 读保持寄存器 4字节 [0] 0015 21 21 [1] FFFE 65534 -2");
    // Lets slave 2's request run out, which is the one time-out counted below, and leaves only the
    // next two requests for frame 6 to answer.
    Quiet(1001);
    Request(1), Request(1), Receive(Reply(1, 0x16), 5);
    EXPECT_EQ(PairCell(m_log.PairOf(6)), "重叠");
    EXPECT_EQ(PairCell(m_log.PairOf(4)), "重叠");
    EXPECT_EQ(CsvCells(m_log, 6),
              (std::vector<std::string>{"overlap", "", "从站1 功能03 读保持寄存器 4字节 [0] 0016 22 22 [1] FFFE 65534 -2"}));
    EXPECT_TRUE(m_log.OverlapHeld());
    const CSlaveStats total = m_log.Stats().total;
    EXPECT_EQ(total.requests, 4u);
    EXPECT_EQ(total.replies, 2u);
    EXPECT_EQ(total.overlapRequests, 2u);
    EXPECT_EQ(total.overlapReplies, 1u);
    EXPECT_EQ(total.timeouts, 1u);
    EXPECT_EQ(total.response.count, 1u);
    ASSERT_EQ(m_log.Series().size(), 2u);  // its values are slave 1's, whichever it answered
    EXPECT_EQ(m_log.Series()[1].value, 0x16);
    m_log.Trim(7);
    EXPECT_FALSE(m_log.OverlapHeld());
}

TEST_F(PollRun, FollowsOneRegister)
{
    Request(1), Receive(Reply(1, 10), 5);
    Request(2), Receive(Reply(2, 99), 5);
    Request(1), Receive(Reply(1, 11), 5);
    m_log.Follow({1, 0, false});
    ASSERT_EQ(m_log.Series().size(), 2u);
    EXPECT_EQ(m_log.Series()[0].value, 10);
    EXPECT_EQ(m_log.Series()[1].value, 11);
    EXPECT_EQ(m_log.Series()[1].monoNs, m_log.Note(6)->first.monoNs);

    // Register 1 is the fixed 0xFFFE, read as signed this time. Two points come from replies the
    // log already held, the third from the one received after Follow.
    m_log.Follow({1, 1, true});
    Request(1), Receive(Reply(1, 12), 5);
    ASSERT_EQ(m_log.Series().size(), 3u);
    EXPECT_EQ(m_log.Series()[2].value, -2);

    m_log.Follow({1, 2, false});
    EXPECT_TRUE(m_log.Series().empty());
}

TEST_F(PollRun, TrimAndClearForgetWhatTheLogDropped)
{
    Request(1), Receive(Reply(1, 10), 5);
    Request(1), Receive(Reply(1, 11), 5);
    m_log.Follow({1, 0, false});
    m_log.Trim(3);
    EXPECT_EQ(m_log.Note(2), nullptr);
    EXPECT_EQ(m_log.Stats().total.requests, 1u);
    ASSERT_EQ(m_log.Series().size(), 1u);
    EXPECT_EQ(m_log.Series()[0].value, 11);

    m_log.Clear();
    EXPECT_EQ(m_log.Stats().total.requests, 0u);
    EXPECT_TRUE(m_log.Series().empty());
}

TEST_F(PollRun, CellsAndExportColumns)
{
    // 5.126 ms tells the two formats apart: the cell rounds to two decimals, 5.13, and the export
    // gives three.
    Request(1), Receive(Reply(1, 10), 5.126);
    Request(1), Quiet(1001);
    EXPECT_EQ(PairCell(m_log.PairOf(1)), "已应答 #2");
    EXPECT_EQ(ResponseCell(m_log.PairOf(2)), "5.13");
    EXPECT_EQ(PairCell(m_log.PairOf(3)), "超时");
    EXPECT_EQ(ResponseCell(m_log.PairOf(3)), "");
    EXPECT_EQ(CsvCells(m_log, 2),
              (std::vector<std::string>{"reply:1", "5.126",
                                        "从站1 功能03 读保持寄存器 4字节 [0] 000A 10 10 [1] FFFE 65534 -2"}));
    EXPECT_EQ(CsvCells(m_log, 3), (std::vector<std::string>{"timeout", "", "从站1 功能03 读保持寄存器 地址0 数量2"}));
    // Frame 9 was never added; three empty cells still come back, so the row keeps its number of
    // columns.
    EXPECT_EQ(CsvCells(m_log, 9), (std::vector<std::string>{"", "", ""}));
}

TEST_F(PollRun, ExportAppendsThePairingColumns)
{
    Request(1), Receive(WithCrc({0x01, 0x83, 0x02}), 3);
    std::deque<linelog::CFrame> frames;
    frames.push_back(logtest::MakeFrame(1, EDirection::kSent, Read(1), 0, 1));
    frames.push_back(logtest::MakeFrame(2, EDirection::kReceived, WithCrc({0x01, 0x83, 0x02}), 4, 4));
    const std::string text = linelog::CsvText(frames, ExportColumns(m_log));
    EXPECT_EQ(text.substr(0, text.find("\r\n")),
              "index,time,delta_ms,direction,length,bytes,check,verdict,pair,response_ms,decoded,line_errors");
    // The request ends at 1 ms and the reply starts at 4 ms, hence 3.000. The comma before the
    // line end leaves line_errors empty.
    EXPECT_NE(text.find(",ok,reply:1,3.000,从站1 功能03 读保持寄存器 异常02 非法数据地址,\r\n"),
              std::string::npos)
        << text;
}

// A view skips its refresh while the revision stands, so every change must move it.
TEST_F(PollRun, RevisionMovesWithEveryChangeAndOnlyThen)
{
    std::uint64_t seen = m_log.Revision();
    // Takes the present revision as the new mark after comparing, so each call speaks only for
    // what happened since the one before.
    const auto moved = [&] {
        const bool bMoved = m_log.Revision() != seen;
        seen = m_log.Revision();
        return bMoved;
    };
    Request(1);
    EXPECT_TRUE(moved());
    Quiet(500);  // still waiting
    m_log.Stats();
    EXPECT_FALSE(moved());
    Quiet(600);  // timed out
    EXPECT_TRUE(moved());
    m_log.Follow({1, 0, false});
    EXPECT_TRUE(moved());
    m_log.Trim(2);
    EXPECT_TRUE(moved());
    // Frame 1 was the only one and is already gone, so this drops nothing. Clear has to move the
    // revision even on the emptied log.
    m_log.Trim(2);
    EXPECT_FALSE(moved());
    m_log.Clear();
    EXPECT_TRUE(moved());
}

TEST(ResponseTimes, NearestRank)
{
    std::vector<std::int64_t> none;
    EXPECT_EQ(SummariseTimes(none).count, 0u);
    std::vector<std::int64_t> one{4};
    const CResponseTimes single = SummariseTimes(one);
    EXPECT_EQ(single.medianNs, 4);
    EXPECT_EQ(single.p95Ns, 4);
    std::vector<std::int64_t> hundred;
    // Filled from 100 down to 1, so the results must not depend on the order the times come in.
    for (int i = 100; i >= 1; --i)
        hundred.push_back(i);
    const CResponseTimes times = SummariseTimes(hundred);
    EXPECT_EQ(times.minNs, 1);
    // Nearest rank takes the 50th of the 100 values and does not average 50 and 51.
    EXPECT_EQ(times.medianNs, 50);
    EXPECT_EQ(times.p95Ns, 95);
    EXPECT_EQ(times.p99Ns, 99);
    EXPECT_EQ(times.maxNs, 100);
}

}  // namespace
}  // namespace polling
