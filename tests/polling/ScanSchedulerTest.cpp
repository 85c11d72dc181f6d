/*
 * Drives CScanScheduler with made-up nanosecond times, so that no test needs a port or has to
 * wait. RunOnFakeClock plays the caller: it sends whatever Due returns and reports it by OnSent,
 * then jumps to the next reply or wake-up and passes that on as OnReply or Tick. The table test
 * compares the resulting send times, the count test reads the counters after such a run, and the
 * others call the scheduler step by step.
 */
#include "polling/ScanScheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <utility>

namespace polling {
namespace {

constexpr std::int64_t kMs = 1'000'000;

struct Send {
    std::int64_t ms;
    std::size_t entry;
    bool operator==(const Send&) const = default;
};

// The reply delay in ms to the n-th request (0 first) of an entry, or none for no reply.
using Device = std::function<std::optional<std::int64_t>(std::size_t entry, int n)>;

// The same delay for whichever entry and attempt is asked about.
Device AnswersAfter(std::int64_t ms)
{
    return [ms](std::size_t, int) { return std::optional<std::int64_t>(ms); };
}

// Runs the master on a fake clock against `device` till `endMs`: the caller's loop, as the
// window runs it, woken `lateMs` after NextWakeNs, as a timer of whole milliseconds does, or
// when a reply comes.
std::vector<Send> RunOnFakeClock(CScanScheduler& master, const Device& device, std::int64_t endMs,
                                 std::int64_t lateMs = 0)
{
    std::vector<Send> sends;
    // Requests sent so far for each entry, retries included; this is the `n` the device is asked
    // with.
    std::vector<int> sentTo(master.Size(), 0);
    std::optional<std::int64_t> replyNs;
    std::int64_t now = 0;
    master.Start(now);
    // The bound ends the run if the scheduler keeps asking to be woken at a time that does not
    // move the clock on.
    for (int guard = 0; guard < 100000; ++guard) {
        // After a send the loop asks again at the same instant, so a scheduler that offered
        // another entry while a request waits would trip the check below.
        if (const auto entry = master.Due(now)) {
            EXPECT_FALSE(master.Waiting()) << "a second request on the line at " << now / kMs;
            sends.push_back({now / kMs, *entry});
            master.OnSent(*entry, now);
            const auto delay = device(*entry, sentTo[*entry]++);
            replyNs = delay ? std::optional(now + *delay * kMs) : std::nullopt;
            continue;
        }
        // Stands for a missing reply or wake-up, so the other one wins the minimum; with neither,
        // the run ends. Only wake-ups are delayed by lateMs, replies come on time.
        const std::int64_t never = std::numeric_limits<std::int64_t>::max();
        const auto wake = master.NextWakeNs();
        const std::int64_t next = std::min(replyNs.value_or(never), wake ? *wake + lateMs * kMs : never);
        // An event exactly at endMs still takes place.
        if (next > endMs * kMs) {
            break;
        }
        now = next;
        // A reply that falls on the same instant as a wake-up goes first, and Tick is not called
        // for that step. A reply that comes after its time-out is still handed over, unless a
        // newer request has replaced it.
        if (replyNs == now) {
            master.OnReply(now, EScanOutcome::kReply);
            replyNs.reset();
        } else {
            master.Tick(now);
        }
    }
    return sends;
}

// Takes the periods by value because it scales them to nanoseconds in place. The master comes back
// not yet started.
CScanScheduler Master(std::vector<std::int64_t> periodsMs, CScanTiming timing, std::vector<bool> enabled = {})
{
    CScanScheduler master;
    master.SetTiming(timing);
    for (auto& period : periodsMs) {
        period *= kMs;
    }
    master.SetEntries(periodsMs, enabled);
    return master;
}

struct ScheduleCase {
    const char* name;
    std::vector<std::int64_t> periodsMs;
    CScanTiming timing;
    Device device;
    std::int64_t endMs;
    std::vector<Send> expected;
    // Left empty, every entry is polled.
    std::vector<bool> enabled = {};
    std::int64_t lateMs = 0;
};

TEST(ScanScheduler, SendsTheEarliestDueOneRequestAtATime)
{
    // The fields are the time-out, the number of retries and the pause after an exchange.
    const CScanTiming fast{50 * kMs, 0, 2 * kMs};
    const CScanTiming oneRetry{50 * kMs, 1, 2 * kMs};
    // In the late wake case the sends at 11 and 21 stay one late instead of drifting to 11 and 22,
    // because the period counts from the due time. After the long time-out the next sends are 250
    // and 350: the slots missed at 100 and 200 are dropped. With a retry, the time-out at 50 and
    // the pause give 52, ahead of entry 1 though that has been due since 0; the second time-out at
    // 102 then lets entry 1 go at 104.
    const ScheduleCase cases[] = {
        {"keeps the period", {100}, fast, AnswersAfter(10), 350, {{0, 0}, {100, 0}, {200, 0}, {300, 0}}},
        {"a slow reply sets the pace", {100}, {200 * kMs, 0, 2 * kMs}, AnswersAfter(150), 400,
         {{0, 0}, {152, 0}, {304, 0}}},
        {"ties go by order, each entry keeps its own period", {100, 250}, fast, AnswersAfter(10), 310,
         {{0, 0}, {12, 1}, {100, 0}, {200, 0}, {250, 1}, {300, 0}}},
        {"a late wake does not shift the schedule", {10}, fast, AnswersAfter(5), 45,
         {{0, 0}, {11, 0}, {21, 0}, {31, 0}, {41, 0}}, {}, 1},
        {"a stretch of time-outs is not made up by a burst", {100}, {250 * kMs, 0, 0},
         [](std::size_t, int n) { return n == 0 ? std::nullopt : std::optional<std::int64_t>(10); }, 460,
         {{0, 0}, {250, 0}, {350, 0}, {450, 0}}},
        {"late entries take turns", {10, 10}, {50 * kMs, 0, 0}, AnswersAfter(20), 90,
         {{0, 0}, {20, 1}, {40, 0}, {60, 1}, {80, 0}}},
        {"a time-out, its retry after the pause, then the next entry", {100, 100}, oneRetry,
         [](std::size_t entry, int) { return entry == 0 ? std::nullopt : std::optional<std::int64_t>(5); }, 120,
         {{0, 0}, {52, 0}, {104, 1}, {111, 0}}},
        {"a retry that is answered ends the exchange", {100}, oneRetry,
         [](std::size_t, int n) { return n == 0 ? std::nullopt : std::optional<std::int64_t>(5); }, 150,
         {{0, 0}, {52, 0}, {100, 0}}},
        {"a disabled entry never goes out", {100, 100}, fast, AnswersAfter(10), 150, {{0, 1}, {100, 1}},
         {false, true}},
    };
    for (const ScheduleCase& c : cases) {
        CScanScheduler master = Master(c.periodsMs, c.timing, c.enabled);
        EXPECT_EQ(RunOnFakeClock(master, c.device, c.endMs, c.lateMs), c.expected) << c.name;
    }
}

TEST(ScanScheduler, CountsEachAttemptAndTheAchievedPeriod)
{
    // The fifth cycle starts at 752 and its last reply comes at 938; a sixth would start at 940,
    // so ending at 939 leaves no request open.
    CScanScheduler master = Master({100, 100}, {50 * kMs, 2, 2 * kMs});
    // Entry 0 never answers, entry 1 answers after 30 ms; the run ends with both at rest.
    RunOnFakeClock(master,
        [](std::size_t entry, int) { return entry == 0 ? std::nullopt : std::optional<std::int64_t>(30); },
        939);
    // The achieved period runs from one cycle's first request to the next one's. Retries do not
    // restart it, or it would show 52 ms here. A last response of -1 means that no reply has come
    // yet.
    const CScanCounts& silent = master.Counts(0);
    EXPECT_EQ(silent.requests, silent.timeouts);
    EXPECT_EQ(silent.requests, 15u) << "five cycles of the request and its two retries";
    EXPECT_EQ(silent.replies, 0u);
    EXPECT_EQ(silent.lastResponseNs, -1);
    // A cycle of entry 0 takes 3 x (50 + 2) ms, one of entry 1 takes 32 ms: 188 ms in all.
    EXPECT_EQ(silent.achievedPeriodNs, 188 * kMs);
    const CScanCounts& answering = master.Counts(1);
    EXPECT_EQ(answering.requests, 5u);
    EXPECT_EQ(answering.replies, 5u);
    EXPECT_EQ(answering.timeouts, 0u);
    EXPECT_EQ(answering.lastResponseNs, 30 * kMs);
    EXPECT_EQ(answering.achievedPeriodNs, 188 * kMs);
}

TEST(ScanScheduler, ClassifiesRepliesAndIgnoresALateOne)
{
    // Without retries a single time-out closes the exchange.
    CScanScheduler master = Master({100}, {50 * kMs, 0, 0});
    master.Start(0);
    master.OnSent(0, 0);
    EXPECT_TRUE(master.OnReply(10 * kMs, EScanOutcome::kException));
    master.OnSent(0, 100 * kMs);
    EXPECT_TRUE(master.OnReply(120 * kMs, EScanOutcome::kBadCheck));
    master.OnSent(0, 200 * kMs);
    // The time-out is inclusive: a request sent at 200 is still waiting at 249 and given up at
    // 250.
    EXPECT_FALSE(master.Tick(249 * kMs));
    EXPECT_TRUE(master.Tick(250 * kMs));
    EXPECT_FALSE(master.OnReply(260 * kMs, EScanOutcome::kReply)) << "its request timed out";
    // Exceptions and bad checks count as replies too, so the three requests are two replies and
    // one time-out. The last response is 120 - 100 = 20 ms; had the late reply counted, it would
    // be 60.
    const CScanCounts& counts = master.Counts(0);
    EXPECT_EQ(counts.requests, 3u);
    EXPECT_EQ(counts.replies, 2u);
    EXPECT_EQ(counts.exceptions, 1u);
    EXPECT_EQ(counts.badChecks, 1u);
    EXPECT_EQ(counts.timeouts, 1u);
    EXPECT_EQ(counts.lastResponseNs, 20 * kMs);
}

TEST(ScanScheduler, AnotherSenderGoesBetweenExchanges)
{
    CScanScheduler master = Master({100}, {50 * kMs, 0, 5 * kMs});
    master.Start(0);
    EXPECT_TRUE(master.LineFree(0));
    master.OnSent(0, 0);
    EXPECT_FALSE(master.LineFree(1 * kMs)) << "a request waits";
    master.OnReply(10 * kMs, EScanOutcome::kReply);
    // The reply at 10 and the pause of 5 keep the line busy until 15, the first instant at which
    // it is free.
    EXPECT_FALSE(master.LineFree(14 * kMs)) << "the pause after the reply";
    EXPECT_TRUE(master.LineFree(15 * kMs));
    // The entry is due at 100, but the foreign send at 98 holds the line until 98 + 5 = 103, and
    // the wake-up must move there with it.
    master.OnForeignSend(98 * kMs);
    EXPECT_FALSE(master.Due(100 * kMs).has_value()) << "the pause follows the other send too";
    EXPECT_EQ(master.NextWakeNs(), 103 * kMs);
    EXPECT_EQ(master.Due(103 * kMs), 0u);
}

TEST(ScanScheduler, StopsAndResumesKeepingItsCounts)
{
    CScanScheduler master = Master({100}, {50 * kMs, 0, 0});
    master.Start(0);
    master.OnSent(0, 0);
    master.Stop();
    EXPECT_FALSE(master.Due(200 * kMs).has_value());
    EXPECT_FALSE(master.NextWakeNs().has_value());
    // The request's deadline was at 50, so only Stop having dropped it keeps Tick from reporting a
    // time-out.
    EXPECT_FALSE(master.Tick(500 * kMs)) << "the request given up is no time-out";
    master.Start(600 * kMs);
    // A new start makes the entry due at once. Due alone counts nothing, so the counter still
    // shows the one request reported by OnSent.
    EXPECT_EQ(master.Due(600 * kMs), 0u);
    EXPECT_EQ(master.Counts(0).requests, 1u);
    EXPECT_EQ(master.Counts(0).timeouts, 0u);
}

TEST(ScanScheduler, KeepsTheTimingInItsRange)
{
    CScanScheduler master;
    // Values out of range are brought to the nearest limit instead of being refused; the second
    // call tries the opposite ends.
    master.SetTiming({1 * kMs, 9, -1});
    EXPECT_EQ(master.Timing().timeoutNs, CScanScheduler::kMinTimeoutNs);
    EXPECT_EQ(master.Timing().retries, CScanScheduler::kMaxRetries);
    EXPECT_EQ(master.Timing().pauseNs, 0);
    master.SetTiming({100'000 * kMs, -1, 0});
    EXPECT_EQ(master.Timing().timeoutNs, CScanScheduler::kMaxTimeoutNs);
    EXPECT_EQ(master.Timing().retries, 0);
}

TEST(ScanScheduler, PauseInCharacters)
{
    // The result is rounded up, so the pause is not cut short: 3.5 x 10 bits at 115200 baud is
    // 303819.4 ns, which gives 303820. A baud rate of 0 gives no pause instead of a division by
    // zero.
    EXPECT_EQ(CharsToNs(3.5, 9600, 11), 4'010'417);  // 8E1: 11 bits a character
    EXPECT_EQ(CharsToNs(3.5, 115200, 10), 303'820);
    EXPECT_EQ(CharsToNs(3.5, 0, 10), 0);
}

}  // namespace
}  // namespace polling
