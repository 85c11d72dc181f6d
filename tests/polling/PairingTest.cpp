#include "polling/Pairing.h"

#include <gtest/gtest.h>

#include "LogFrames.h"

namespace polling {
namespace {

using linelog::Direction;
using logtest::Bytes;
using logtest::kMs;

const Bytes kRead = logtest::WithCrc({0x01, 0x03, 0x00, 0x00, 0x00, 0x02});
const Bytes kReadReply = logtest::WithCrc({0x01, 0x03, 0x04, 0x00, 0x15, 0x03, 0x29});
const Bytes kWrite = logtest::WithCrc({0x01, 0x06, 0x00, 0x05, 0x00, 0x15});
const Bytes kHostLink = logtest::Text("@00RD0000000157*\r");

struct Step {
    Direction direction;
    Bytes bytes;
    double firstMs;
    double lastMs;
    linelog::Check check = linelog::Check::ModbusRtu;
};

struct Expected {
    PairMark mark;
    std::uint64_t partner;
    double responseMs;  // -1 for none
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    double nowMs;
    std::vector<Expected> expected;
};

constexpr Direction S = Direction::Sent;
constexpr Direction R = Direction::Received;

const Case kCases[] = {
    {"reply in time", {{S, kRead, 0, 1}, {R, kReadReply, 6, 7}}, 10,
     {{PairMark::Answered, 2, 5}, {PairMark::Reply, 1, 5}}},
    {"still waiting", {{S, kRead, 0, 1}}, 1001, {{PairMark::Waiting, 0, -1}}},
    {"no reply", {{S, kRead, 0, 1}}, 1001.1, {{PairMark::TimedOut, 0, -1}}},
    {"next request first", {{S, kRead, 0, 1}, {S, kRead, 10, 11}}, 12,
     {{PairMark::TimedOut, 0, -1}, {PairMark::Waiting, 0, -1}}},
    {"reply too late", {{S, kRead, 0, 1}, {R, kReadReply, 1002, 1003}}, 1004,
     {{PairMark::TimedOut, 0, -1}, {PairMark::Unexpected, 0, -1}}},
    {"nobody asked", {{R, kReadReply, 0, 1}}, 2, {{PairMark::Unexpected, 0, -1}}},
    {"one reply only", {{S, kRead, 0, 1}, {R, kReadReply, 6, 7}, {R, kReadReply, 30, 31}}, 40,
     {{PairMark::Answered, 2, 5}, {PairMark::Reply, 1, 5}, {PairMark::Unexpected, 0, -1}}},
    {"echo then reply", {{S, kRead, 0, 1}, {R, kRead, 21, 22}, {R, kReadReply, 45, 46}}, 50,
     {{PairMark::Answered, 3, 44}, {PairMark::Echo, 1, -1}, {PairMark::Reply, 1, 44}}},
    {"echo and no reply", {{S, kRead, 0, 1}, {R, kRead, 21, 22}}, 1002,
     {{PairMark::TimedOut, 0, -1}, {PairMark::Echo, 1, -1}}},
    {"write answered by its own bytes", {{S, kWrite, 0, 1}, {R, kWrite, 6, 7}}, 1002,
     {{PairMark::Answered, 2, 5}, {PairMark::Reply, 1, 5}}},
    {"write echoed, then answered", {{S, kWrite, 0, 1}, {R, kWrite, 21, 22}, {R, kWrite, 45, 46}},
     50, {{PairMark::Answered, 3, 44}, {PairMark::Echo, 1, -1}, {PairMark::Reply, 1, 44}}},
    {"write answered, next request", {{S, kWrite, 0, 1}, {R, kWrite, 6, 7}, {S, kWrite, 10, 11}},
     12, {{PairMark::Answered, 2, 5}, {PairMark::Reply, 1, 5}, {PairMark::Waiting, 0, -1}}},
    // The write's drain stamp came after the reader had stamped the reply's first read.
    {"reply read before the drain stamp", {{S, kWrite, 0, 5}, {R, kWrite, 4, 4}},
     6, {{PairMark::Answered, 2, 0}, {PairMark::Reply, 1, 0}}},
    {"host link echo",
     {{S, kHostLink, 0, 1, linelog::Check::HostLink}, {R, kHostLink, 21, 22, linelog::Check::HostLink}},
     30, {{PairMark::Waiting, 0, -1}, {PairMark::Echo, 1, -1}}},
};

TEST(Pairing, MarksEachFrameOfASequence)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CPairing pairing;
        std::uint64_t index = 0;
        for (const Step& step : c.steps)
            pairing.Add(logtest::MakeFrame(++index, step.direction, step.bytes, step.firstMs,
                                        step.lastMs, step.check));
        pairing.Tick(static_cast<std::int64_t>(c.nowMs * kMs));
        ASSERT_EQ(pairing.Count(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const Pair pair = pairing.At(i + 1);
            EXPECT_EQ(pair.mark, c.expected[i].mark);
            EXPECT_EQ(pair.partner, c.expected[i].partner);
            const std::int64_t ns = c.expected[i].responseMs < 0
                                        ? -1
                                        : static_cast<std::int64_t>(c.expected[i].responseMs * kMs);
            EXPECT_EQ(pair.responseNs, ns);
        }
    }
}

TEST(Pairing, SetRulesChangesTheTimeOut)
{
    CPairing pairing;
    pairing.SetRules({.timeoutNs = 50 * kMs});
    pairing.Add(logtest::MakeFrame(1, S, kRead, 0, 1));
    pairing.Add(logtest::MakeFrame(2, R, kReadReply, 60, 61));
    EXPECT_EQ(pairing.At(1).mark, PairMark::TimedOut);
    EXPECT_EQ(pairing.At(2).mark, PairMark::Unexpected);
}

TEST(Pairing, TrimForgetsTheOldestAndAnOpenRequestAmongThem)
{
    CPairing pairing;
    pairing.Add(logtest::MakeFrame(7, S, kRead, 0, 1));
    pairing.Add(logtest::MakeFrame(8, R, kReadReply, 5, 6));
    pairing.Add(logtest::MakeFrame(9, S, kRead, 10, 11));
    pairing.Trim(10);
    EXPECT_EQ(pairing.Count(), 0u);
    EXPECT_EQ(pairing.At(9).mark, PairMark::None);
    pairing.Add(logtest::MakeFrame(10, R, kReadReply, 15, 16));
    EXPECT_EQ(pairing.At(10).mark, PairMark::Unexpected);
}

// The frame table draws again only the rows from the oldest whose mark changed.
TEST(Pairing, TellsTheOldestFrameWhoseMarkChanged)
{
    CPairing pairing;
    EXPECT_EQ(pairing.TakeChangedFrom(), 0u);
    pairing.Add(logtest::MakeFrame(1, S, kRead, 0, 1));
    pairing.Add(logtest::MakeFrame(2, R, kReadReply, 5, 6));
    EXPECT_EQ(pairing.TakeChangedFrom(), 1u);
    EXPECT_EQ(pairing.TakeChangedFrom(), 0u);
    pairing.Add(logtest::MakeFrame(3, S, kRead, 10, 11));
    EXPECT_EQ(pairing.TakeChangedFrom(), 3u);
    pairing.Tick(500 * kMs);
    EXPECT_EQ(pairing.TakeChangedFrom(), 0u);  // still waiting: nothing changed
    pairing.Tick(1012 * kMs);
    EXPECT_EQ(pairing.TakeChangedFrom(), 3u);  // timed out
}

TEST(Pairing, MarkTexts)
{
    EXPECT_STREQ(PairMarkText(PairMark::TimedOut), "超时");
    EXPECT_STREQ(PairMarkText(PairMark::Echo), "回显");
    EXPECT_STREQ(PairMarkText(PairMark::None), "");
}

}  // namespace
}  // namespace polling
