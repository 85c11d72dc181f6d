/*
 * Feeds sequences of sent and received frames to the pairing and checks what it makes of each:
 * answered, waiting, timed out, echo, reply, overlap or unexpected. Frames go in through Add in
 * order of time with rising indexes, Tick moves the clock on so that waits can run out, and At
 * reads the result by frame index. A later frame may change an earlier one's mark, so the tables
 * are compared only after the last frame. Where a reply could belong to either of two waiting
 * requests, the pairing must say so and not guess.
 */
#include "polling/Pairing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "LogFrames.h"

namespace polling {
namespace {

using linedata::EDirection;
using logtest::Bytes;
using logtest::kMs;

const Bytes kRead = logtest::WithCrc({0x01, 0x03, 0x00, 0x00, 0x00, 0x02});
const Bytes kReadReply = logtest::WithCrc({0x01, 0x03, 0x04, 0x00, 0x15, 0x03, 0x29});
// The normal reply to function 06 repeats the request byte for byte, so one copy coming back may
// be echo or reply.
const Bytes kWrite = logtest::WithCrc({0x01, 0x06, 0x00, 0x05, 0x00, 0x15});
const Bytes kHostLink = logtest::Text("@00RD0000000157*\r");
const Bytes kHostLinkUnit1 = logtest::Text("@01RD0000000156*\r");
const Bytes kHostLinkReply1 = logtest::Text("@01RD00001542*\r");
const Bytes kReadSlave2 = logtest::WithCrc({0x02, 0x03, 0x00, 0x00, 0x00, 0x02});
const Bytes kReplySlave2 = logtest::WithCrc({0x02, 0x03, 0x04, 0x00, 0x15, 0x03, 0x29});
// Three registers need 6 data bytes against the 4 for kRead's two, and that count is all that
// tells their replies apart.
const Bytes kReadThree = logtest::WithCrc({0x01, 0x03, 0x00, 0x10, 0x00, 0x03});
const Bytes kReadThreeReply = logtest::WithCrc({0x01, 0x03, 0x06, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03});
// Function 03 with its top bit set, 0x83: an exception names slave and function but has no byte
// count to match.
const Bytes kException = logtest::WithCrc({0x02, 0x83, 0x02});
const Bytes kOtherSlaveReply = logtest::WithCrc({0x07, 0x03, 0x02, 0x00, 0x01});

struct Step {
    EDirection direction;
    Bytes bytes;
    double firstMs;
    double lastMs;
    linelog::ECheck check = linelog::ECheck::kModbusRtu;
    // Has no effect where check is kNone: the test then gives the frame no verdict.
    linelog::EVerdict verdict = linelog::EVerdict::kOk;
    // 0 for a plain send, which waits as long as the pairing's own rules say: 1000 ms unless set.
    double exchangeMs = 0;  // a master's request: the time it waits for its reply
};

struct Expected {
    EPairMark mark;
    // Index of the other frame, counted from 1; 0 for none. The reply of an overlap names the
    // later of two identical requests, and 0 where the requests differ.
    std::uint64_t partner;
    // Runs from the request's last byte to the reply's first: 6 - 1 = 5. With a request stamped 0
    // to 5 and a reply from 4 it is held at 0, since a negative value would read as none.
    double responseMs;  // -1 for none
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    // When the last Tick comes. A request ending at 1 still waits at 1001 and has timed out at
    // 1001.1, so the limit itself belongs to the wait.
    double nowMs;
    std::vector<Expected> expected;
};

constexpr EDirection S = EDirection::kSent;
constexpr EDirection R = EDirection::kReceived;

// A lone copy of a write counts as its reply. When a second copy comes, the first is the echo and
// the request's partner is frame 3, not 2, its time 44 ms, not 20. A copy of a read is an echo at
// once and leaves the request waiting. Requests in an overlap keep that mark past their time-out,
// yet stop standing in the way: a new request sent at 1200 is paired exactly.
const Case kCases[] = {
    {"reply in time", {{S, kRead, 0, 1}, {R, kReadReply, 6, 7}}, 10,
     {{EPairMark::kAnswered, 2, 5}, {EPairMark::kReply, 1, 5}}},
    {"still waiting", {{S, kRead, 0, 1}}, 1001, {{EPairMark::kWaiting, 0, -1}}},
    {"no reply", {{S, kRead, 0, 1}}, 1001.1, {{EPairMark::kTimedOut, 0, -1}}},
    // A request waits for its reply also while the next goes out.
    {"next request first", {{S, kRead, 0, 1}, {S, kRead, 10, 11}}, 12,
     {{EPairMark::kWaiting, 0, -1}, {EPairMark::kWaiting, 0, -1}}},
    {"next request, then no reply", {{S, kRead, 0, 1}, {S, kRead, 10, 11}}, 1011.1,
     {{EPairMark::kTimedOut, 0, -1}, {EPairMark::kTimedOut, 0, -1}}},
    {"reply too late", {{S, kRead, 0, 1}, {R, kReadReply, 1002, 1003}}, 1004,
     {{EPairMark::kTimedOut, 0, -1}, {EPairMark::kUnexpected, 0, -1}}},
    {"nobody asked", {{R, kReadReply, 0, 1}}, 2, {{EPairMark::kUnexpected, 0, -1}}},
    {"one reply only", {{S, kRead, 0, 1}, {R, kReadReply, 6, 7}, {R, kReadReply, 30, 31}}, 40,
     {{EPairMark::kAnswered, 2, 5}, {EPairMark::kReply, 1, 5}, {EPairMark::kUnexpected, 0, -1}}},
    {"echo then reply", {{S, kRead, 0, 1}, {R, kRead, 21, 22}, {R, kReadReply, 45, 46}}, 50,
     {{EPairMark::kAnswered, 3, 44}, {EPairMark::kEcho, 1, -1}, {EPairMark::kReply, 1, 44}}},
    {"echo and no reply", {{S, kRead, 0, 1}, {R, kRead, 21, 22}}, 1002,
     {{EPairMark::kTimedOut, 0, -1}, {EPairMark::kEcho, 1, -1}}},
    {"write answered by its own bytes", {{S, kWrite, 0, 1}, {R, kWrite, 6, 7}}, 1002,
     {{EPairMark::kAnswered, 2, 5}, {EPairMark::kReply, 1, 5}}},
    {"write echoed, then answered", {{S, kWrite, 0, 1}, {R, kWrite, 21, 22}, {R, kWrite, 45, 46}},
     50, {{EPairMark::kAnswered, 3, 44}, {EPairMark::kEcho, 1, -1}, {EPairMark::kReply, 1, 44}}},
    {"write answered, next request", {{S, kWrite, 0, 1}, {R, kWrite, 6, 7}, {S, kWrite, 10, 11}},
     12, {{EPairMark::kAnswered, 2, 5}, {EPairMark::kReply, 1, 5}, {EPairMark::kWaiting, 0, -1}}},
    // The write's drain stamp came after the reader had stamped the reply's first read.
    {"reply read before the drain stamp", {{S, kWrite, 0, 5}, {R, kWrite, 4, 4}},
     6, {{EPairMark::kAnswered, 2, 0}, {EPairMark::kReply, 1, 0}}},
    {"host link echo",
     {{S, kHostLink, 0, 1, linelog::ECheck::kHostLink}, {R, kHostLink, 21, 22, linelog::ECheck::kHostLink}},
     30, {{EPairMark::kWaiting, 0, -1}, {EPairMark::kEcho, 1, -1}}},

    // Requests the reply cannot tell apart: it may answer either.
    {"identical requests, one reply", {{S, kRead, 0, 1}, {S, kRead, 100, 101}, {R, kReadReply, 151, 152}},
     160, {{EPairMark::kOverlap, 0, -1}, {EPairMark::kOverlap, 0, -1}, {EPairMark::kOverlap, 2, -1}}},
    // Which one the first answered is not known, so neither is whether the second is answered.
    {"identical requests, two replies",
     {{S, kRead, 0, 1}, {S, kRead, 100, 101}, {R, kReadReply, 151, 152}, {R, kReadReply, 251, 252}},
     260, {{EPairMark::kOverlap, 0, -1}, {EPairMark::kOverlap, 0, -1}, {EPairMark::kOverlap, 2, -1},
           {EPairMark::kOverlap, 2, -1}}},
    {"overlapping requests never time out", {{S, kRead, 0, 1}, {S, kRead, 100, 101}, {R, kReadReply, 151, 152}},
     1200, {{EPairMark::kOverlap, 0, -1}, {EPairMark::kOverlap, 0, -1}, {EPairMark::kOverlap, 2, -1}}},
    {"after the overlap timed out, exact again",
     {{S, kRead, 0, 1}, {S, kRead, 100, 101}, {R, kReadReply, 151, 152}, {S, kRead, 1200, 1201},
      {R, kReadReply, 1206, 1207}},
     1210, {{EPairMark::kOverlap, 0, -1}, {EPairMark::kOverlap, 0, -1}, {EPairMark::kOverlap, 2, -1},
            {EPairMark::kAnswered, 5, 5}, {EPairMark::kReply, 4, 5}}},
    {"identical writes, a reply that repeats them",
     {{S, kWrite, 0, 1}, {S, kWrite, 100, 101}, {R, kWrite, 151, 152}}, 160,
     {{EPairMark::kOverlap, 0, -1}, {EPairMark::kOverlap, 0, -1}, {EPairMark::kOverlap, 2, -1}}},
    {"different requests of no protocol",
     {{S, logtest::Text("A?"), 0, 1, linelog::ECheck::kNone}, {S, logtest::Text("B?"), 100, 101, linelog::ECheck::kNone},
      {R, logtest::Text("ok"), 151, 152, linelog::ECheck::kNone}},
     160, {{EPairMark::kOverlap, 0, -1}, {EPairMark::kOverlap, 0, -1}, {EPairMark::kOverlap, 0, -1}}},
    {"a reply that fits none of two waiting",
     {{S, kRead, 0, 1}, {S, kReadSlave2, 100, 101}, {R, kOtherSlaveReply, 151, 152}}, 160,
     {{EPairMark::kOverlap, 0, -1}, {EPairMark::kOverlap, 0, -1}, {EPairMark::kOverlap, 0, -1}}},
    // A failed check may have changed the very byte that tells them apart.
    {"a reply whose check failed",
     {{S, kRead, 0, 1}, {S, kReadSlave2, 100, 101},
      {R, kReplySlave2, 151, 152, linelog::ECheck::kModbusRtu, linelog::EVerdict::kBad}},
     160, {{EPairMark::kOverlap, 0, -1}, {EPairMark::kOverlap, 0, -1}, {EPairMark::kOverlap, 0, -1}}},

    // Requests the protocol tells apart: each reply answers its own.
    {"by slave", {{S, kRead, 0, 1}, {S, kReadSlave2, 100, 101}, {R, kReplySlave2, 151, 152},
                  {R, kReadReply, 160, 161}},
     170, {{EPairMark::kAnswered, 4, 159}, {EPairMark::kAnswered, 3, 50}, {EPairMark::kReply, 2, 50},
           {EPairMark::kReply, 1, 159}}},
    {"by byte count", {{S, kRead, 0, 1}, {S, kReadThree, 100, 101}, {R, kReadThreeReply, 251, 252}},
     260, {{EPairMark::kWaiting, 0, -1}, {EPairMark::kAnswered, 3, 150}, {EPairMark::kReply, 2, 150}}},
    {"an exception, by slave and function", {{S, kRead, 0, 1}, {S, kReadSlave2, 100, 101}, {R, kException, 151, 152}},
     160, {{EPairMark::kWaiting, 0, -1}, {EPairMark::kAnswered, 3, 50}, {EPairMark::kReply, 2, 50}}},
    {"host link, by unit",
     {{S, kHostLink, 0, 1, linelog::ECheck::kHostLink}, {S, kHostLinkUnit1, 100, 101, linelog::ECheck::kHostLink},
      {R, kHostLinkReply1, 151, 152, linelog::ECheck::kHostLink}},
     160, {{EPairMark::kWaiting, 0, -1}, {EPairMark::kAnswered, 3, 50}, {EPairMark::kReply, 2, 50}}},
    {"a reply from another slave to the only request", {{S, kRead, 0, 1}, {R, kOtherSlaveReply, 6, 7}}, 10,
     {{EPairMark::kAnswered, 2, 5}, {EPairMark::kReply, 1, 5}}},

    // A master's requests wait as long as the master does, and each ends the waits before it.
    {"the master's time-out, shorter",
     {{S, kRead, 0, 1, linelog::ECheck::kModbusRtu, linelog::EVerdict::kOk, 150}, {R, kReadReply, 300, 301}},
     310, {{EPairMark::kTimedOut, 0, -1}, {EPairMark::kUnexpected, 0, -1}}},
    {"the master's time-out, longer",
     {{S, kRead, 0, 1, linelog::ECheck::kModbusRtu, linelog::EVerdict::kOk, 3000}, {R, kReadReply, 1501, 1502}},
     1510, {{EPairMark::kAnswered, 2, 1500}, {EPairMark::kReply, 1, 1500}}},
    {"the master's next identical request, no protocol",
     {{S, logtest::Text("A?"), 0, 1, linelog::ECheck::kNone, linelog::EVerdict::kNone, 150},
      {S, logtest::Text("A?"), 160, 161, linelog::ECheck::kNone, linelog::EVerdict::kNone, 150},
      {R, logtest::Text("ok"), 171, 172, linelog::ECheck::kNone}},
     180, {{EPairMark::kTimedOut, 0, -1}, {EPairMark::kAnswered, 3, 10}, {EPairMark::kReply, 2, 10}}},
    {"a master's request ends the wait of a send before it",
     {{S, kRead, 0, 1}, {S, kRead, 100, 101, linelog::ECheck::kModbusRtu, linelog::EVerdict::kOk, 1000},
      {R, kReadReply, 151, 152}},
     160, {{EPairMark::kTimedOut, 0, -1}, {EPairMark::kAnswered, 3, 50}, {EPairMark::kReply, 2, 50}}},
};

TEST(Pairing, MarksEachFrameOfASequence)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new pairing for each case, so nothing waits over from the last one and indexes start
        // at 1, leaving 0 free for no partner.
        CPairing pairing;
        std::uint64_t index = 0;
        for (const Step& step : c.steps)
        {
            linelog::CFrame frame = logtest::MakeFrame(++index, step.direction, step.bytes, step.firstMs,
                                                      step.lastMs, step.check);
            frame.verdict = step.check == linelog::ECheck::kNone ? linelog::EVerdict::kNone : step.verdict;
            frame.exchangeTimeoutNs = static_cast<std::int64_t>(step.exchangeMs * kMs);
            // Add also runs out waits by the frame's own time: in "reply too late" the request is
            // already closed when the reply of 1002 is judged, before any Tick.
            pairing.Add(frame);
        }
        pairing.Tick(static_cast<std::int64_t>(c.nowMs * kMs));
        ASSERT_EQ(pairing.Count(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const CPair pair = pairing.At(i + 1);
            EXPECT_EQ(pair.mark, c.expected[i].mark);
            EXPECT_EQ(pair.partner, c.expected[i].partner);
            // -1 means no time and is passed on as it is; scaled like the others it would become
            // minus one millisecond in nanoseconds.
            const std::int64_t ns = c.expected[i].responseMs < 0
                                        ? -1
                                        : static_cast<std::int64_t>(c.expected[i].responseMs * kMs);
            EXPECT_EQ(pair.responseNs, ns);
        }
    }
}

// Requests every 100 ms to a device that answers each after 150 ms: no reply is credited to a
// request it does not answer, and none gets a time but its true one.
TEST(Pairing, SendingFasterThanTheDeviceAnswers)
{
    struct Run {
        const char* name;
        bool bEcho;
        bool bTwoSlaves;  // alternating slaves 1 and 2, which their replies tell apart
        // Whether every reply must find its request. Where false, a reply may also be marked as
        // overlapping, but then without a time.
        bool bAllExact;
    };
    const Run runs[] = {
        {"identical requests", false, false, false},
        {"identical requests, two-wire echo", true, false, false},
        {"two slaves in turn", false, true, true},
        {"two slaves in turn, two-wire echo", true, true, true},
    };
    constexpr int kRequests = 60;
    constexpr double kDelayMs = 150;
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        struct Event {
            double firstMs;
            EDirection direction;
            int request;  // the request it is, echoes or answers
            bool bEcho;
        };
        std::vector<Event> events;
        // Request i goes out at 100 i and ends 1 ms later; its reply starts at 100 i + 151, after
        // request i + 1 and before i + 2. So all but the last reply come while the next request is
        // out too, and with two slaves in turn that one went to the other slave.
        for (int i = 0; i < kRequests; ++i) {
            events.push_back({i * 100.0, S, i, false});
            if (run.bEcho)
                events.push_back({i * 100.0 + 1.5, R, i, true});
            events.push_back({i * 100.0 + 1 + kDelayMs, R, i, false});
        }
        // The events were made request by request, so a reply stands before the next request,
        // which goes out ahead of it; the pairing takes frames as they would come on the line.
        std::ranges::stable_sort(events, {}, &Event::firstMs);
        CPairing pairing;
        // Frame index of each request, filled in while adding, since echoes and replies in between
        // make it differ from the request's number.
        std::vector<std::uint64_t> requestIndex(kRequests);
        std::vector<std::pair<std::uint64_t, int>> replies;  // frame index, request answered
        std::uint64_t index = 0;
        for (const Event& event : events) {
            const bool bSlave2 = run.bTwoSlaves && event.request % 2 == 1;
            // An echo is received but carries the request's bytes, so the direction alone does not
            // pick them.
            const Bytes& bytes = event.direction == S || event.bEcho ? (bSlave2 ? kReadSlave2 : kRead)
                                                                     : (bSlave2 ? kReplySlave2 : kReadReply);
            pairing.Add(logtest::MakeFrame(++index, event.direction, bytes, event.firstMs, event.firstMs + 1));
            if (event.direction == S)
                requestIndex[event.request] = index;
            else if (!event.bEcho)
                replies.emplace_back(index, event.request);
        }
        // At 8000 ms, well past 6901 where the last request's wait ends, so a request left
        // unanswered would show as timed out and fail below.
        pairing.Tick(static_cast<std::int64_t>((kRequests * 100 + 2000) * kMs));
        for (const auto& [reply, request] : replies) {
            SCOPED_TRACE(reply);
            const CPair pair = pairing.At(reply);
            // The partner is compared with the request that caused this reply, so a pairing
            // shifted by one fails even where both requests have the same bytes.
            if (pair.mark == EPairMark::kReply) {
                EXPECT_EQ(pair.partner, requestIndex[request]);
                EXPECT_EQ(pair.responseNs, static_cast<std::int64_t>(kDelayMs * kMs));
            } else {
                EXPECT_FALSE(run.bAllExact);
                EXPECT_EQ(pair.mark, EPairMark::kOverlap);
                EXPECT_EQ(pair.responseNs, -1);
            }
        }
        for (const std::uint64_t request : requestIndex) {
            const EPairMark mark = pairing.At(request).mark;
            EXPECT_TRUE(mark == EPairMark::kAnswered || mark == EPairMark::kOverlap) << request;
        }
        if (run.bEcho) {
            EXPECT_EQ(pairing.At(2).mark, EPairMark::kEcho);
        }
        // The first request went out alone: its reply tells what the device takes.
        EXPECT_EQ(pairing.MedianLeadNs(), static_cast<std::int64_t>(kDelayMs * kMs));
        // Expected to be set even though every wait has run out by now, so it does not depend on a
        // request still being open.
        EXPECT_EQ(pairing.OverlapHeld(), !run.bAllExact);
    }
}

// The time to the next frame is taken from requests sent while none waited, never from the
// echo, and the median is over all taken since the pairing was cleared.
TEST(Pairing, MedianTimeFromALoneRequestToTheNextFrame)
{
    CPairing pairing;
    EXPECT_EQ(pairing.MedianLeadNs(), -1);
    std::uint64_t index = 0;
    // Each frame lasts 1 ms, so a time runs from the request's firstMs + 1: 31 - 1 = 30.
    const auto add = [&](EDirection direction, const Bytes& bytes, double firstMs) {
        pairing.Add(logtest::MakeFrame(++index, direction, bytes, firstMs, firstMs + 1));
    };
    add(S, kRead, 0), add(R, kRead, 2), add(R, kReadReply, 31);        // echo, then 30 ms
    add(S, kRead, 100), add(S, kRead, 200), add(R, kReadReply, 310);   // 209 ms: the second was not alone
    add(S, kRead, 2000), add(R, kReadReply, 2011);                     // 10 ms
    // Its wait ends at 4001, so the request at 4100 goes out with none waiting.
    add(S, kRead, 3000);                                               // times out: nothing taken
    add(S, kRead, 4100), add(R, kReadReply, 4141);                     // 40 ms
    // The middle value, not the mean: 30 lies between 10 and 40, and with 209 among them it is the
    // lower of the two in the middle.
    EXPECT_EQ(pairing.MedianLeadNs(), 30 * kMs);
    // Frames are forgotten here, while the times taken from them stay; only Clear drops those.
    pairing.Trim(index);
    EXPECT_EQ(pairing.MedianLeadNs(), 30 * kMs);
    pairing.Clear();
    EXPECT_EQ(pairing.MedianLeadNs(), -1);
}

// The request ends at 1 and waits 50 ms, to 51, so the reply at 60 is too late. No Tick is called:
// adding that reply ends the wait.
TEST(Pairing, SetRulesChangesTheTimeOut)
{
    CPairing pairing;
    pairing.SetRules({.timeoutNs = 50 * kMs});
    pairing.Add(logtest::MakeFrame(1, S, kRead, 0, 1));
    pairing.Add(logtest::MakeFrame(2, R, kReadReply, 60, 61));
    EXPECT_EQ(pairing.At(1).mark, EPairMark::kTimedOut);
    EXPECT_EQ(pairing.At(2).mark, EPairMark::kUnexpected);
}

TEST(Pairing, TrimForgetsTheOldestAndAnOpenRequestAmongThem)
{
    CPairing pairing;
    pairing.Add(logtest::MakeFrame(7, S, kRead, 0, 1));
    pairing.Add(logtest::MakeFrame(8, R, kReadReply, 5, 6));
    pairing.Add(logtest::MakeFrame(9, S, kRead, 10, 11));
    // Everything below index 10 goes, the open request 9 included. Asking for a dropped index is
    // allowed and gives kNone, and the reply added as 10 then finds no request to answer.
    pairing.Trim(10);
    EXPECT_EQ(pairing.Count(), 0u);
    EXPECT_EQ(pairing.At(9).mark, EPairMark::kNone);
    pairing.Add(logtest::MakeFrame(10, R, kReadReply, 15, 16));
    EXPECT_EQ(pairing.At(10).mark, EPairMark::kUnexpected);
}

// The frame table draws again only the rows from the oldest whose mark changed.
TEST(Pairing, TellsTheOldestFrameWhoseMarkChanged)
{
    CPairing pairing;
    // 0 means no mark changed, as indexes start at 1. Reading the value resets it, so a second
    // call straight after gives 0.
    EXPECT_EQ(pairing.TakeChangedFrom(), 0u);
    pairing.Add(logtest::MakeFrame(1, S, kRead, 0, 1));
    pairing.Add(logtest::MakeFrame(2, R, kReadReply, 5, 6));
    EXPECT_EQ(pairing.TakeChangedFrom(), 1u);
    EXPECT_EQ(pairing.TakeChangedFrom(), 0u);
    pairing.Add(logtest::MakeFrame(3, S, kRead, 10, 11));
    EXPECT_EQ(pairing.TakeChangedFrom(), 3u);
    pairing.Tick(500 * kMs);
    EXPECT_EQ(pairing.TakeChangedFrom(), 0u);  // still waiting: nothing changed
    // Request 3 ended at 11, so its wait runs out at 1011, and 1012 is past it.
    pairing.Tick(1012 * kMs);
    EXPECT_EQ(pairing.TakeChangedFrom(), 3u);  // timed out
}

TEST(Pairing, MarkTexts)
{
    // Compares the characters, as comparing pointers would depend on where the literals lie.
    // kNone, which At also gives for a frame no longer held, has an empty text, not null.
    EXPECT_STREQ(PairMarkText(EPairMark::kTimedOut), "超时");
    EXPECT_STREQ(PairMarkText(EPairMark::kEcho), "回显");
    EXPECT_STREQ(PairMarkText(EPairMark::kOverlap), "重叠");
    EXPECT_STREQ(PairMarkText(EPairMark::kNone), "");
}

}  // namespace
}  // namespace polling
