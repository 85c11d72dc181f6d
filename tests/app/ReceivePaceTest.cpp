// When the receive tick comes next: each case is a run of drains with the tick each one asks for.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/ReceivePace.h"

namespace {

using Next = CReceivePace::Next;

constexpr int kBound = 765;  // a drain that stopped at its bound with an empty buffer

struct Drain {
    int nBytes;
    bool bAtBound;
    std::int64_t nNowMs;
    Next expected;
};

struct PaceCase {
    std::string name;
    std::vector<Drain> drains;
    friend void PrintTo(const PaceCase& c, std::ostream* os) { *os << c.name; }
};

class ReceivePaceTest : public testing::TestWithParam<PaceCase> {};

TEST_P(ReceivePaceTest, AsksForTheTickTheStreamNeeds)
{
    CReceivePace pace(100);
    for (std::size_t i = 0; i < GetParam().drains.size(); ++i) {
        const Drain& d = GetParam().drains[i];
        EXPECT_EQ(pace.AfterDrain(d.nBytes, d.bAtBound, d.nNowMs), d.expected) << "drain " << i;
        EXPECT_EQ(pace.Fetching(), d.expected != Next::Period) << "drain " << i;
    }
}

// 921600 baud: a period brings 9216 bytes, and the tty buffer shows at most 4095 of them at
// once: a moment after the first short drain one more tick looks for the rest.
std::vector<Drain> Backlog921600()
{
    std::vector<Drain> drains(5, {kBound, true, 0, Next::AtOnce});
    drains.push_back({270, false, 1, Next::Soon});
    drains.push_back({kBound, true, 6, Next::AtOnce});
    drains.push_back({kBound, true, 6, Next::AtOnce});
    drains.push_back({300, false, 6, Next::Soon});
    drains.push_back({460, false, 11, Next::Period});
    return drains;
}

// 300 kB/s: the ticks keep coming every few milliseconds, also when a slice of the stream is
// late, until it stops; then they return to the period.
std::vector<Drain> FastStreamThatStops()
{
    std::vector<Drain> drains(40, {kBound, true, 0, Next::AtOnce});
    drains.push_back({400, false, 2, Next::Soon});
    drains.push_back({0, false, 7, Next::Soon});
    drains.push_back({kBound, true, 12, Next::AtOnce});
    drains.push_back({700, false, 12, Next::Soon});
    // 32,465 bytes in 172 ms and the period before them: below 120 bytes a millisecond.
    for (std::int64_t t = 17; t <= 167; t += 5)
        drains.push_back({0, false, t, Next::Soon});
    drains.push_back({0, false, 172, Next::Period});
    return drains;
}

const PaceCase kCases[] = {
    {"SlowLineKeepsThePeriod", {{96, false, 0, Next::Period}, {0, false, 100, Next::Period}}},
    {"SmallBacklogIsFetchedAtOnce",
     {{kBound, true, 0, Next::AtOnce}, {387, false, 0, Next::Period}, {57, false, 100, Next::Period}}},
    {"EveryDrainAtItsBoundFollowsAtOnce",
     {{kBound, true, 0, Next::AtOnce}, {kBound, true, 0, Next::AtOnce}, {kBound, true, 5, Next::AtOnce}}},
    {"Backlog921600", Backlog921600()},
    {"FastStreamThatStops", FastStreamThatStops()},
};

INSTANTIATE_TEST_SUITE_P(Drains, ReceivePaceTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PaceCase>& info) { return info.param.name; });

TEST(ReceivePace, ResetForgetsTheBacklog)
{
    CReceivePace pace(100);
    ASSERT_EQ(pace.AfterDrain(kBound, true, 0), Next::AtOnce);
    pace.Reset();
    EXPECT_FALSE(pace.Fetching());
    EXPECT_EQ(pace.AfterDrain(10, false, 1), Next::Period);
}

}  // namespace
