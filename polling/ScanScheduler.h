#pragma once
// The master's schedule: one request on the line at a time, the entry due earliest next. Pure:
// it is told the time, and it tells the caller what to send and when to wake it again.
//
//   entries A (100 ms), B (250 ms), replies after 10 ms, pause 2 ms
//     --> A at 0, B at 12 (due at 0 too, A first by order), A at 100, A at 200, B at 250 ...
//   A times out (1000 ms), 1 retry  --> A at 0, A again at 1000 + pause, then the next entry
//   a reply when none waits          --> ignored (a late reply after its time-out)
//
// An entry is due one period after it was last due, however late its request went out, unless
// that was more than half a period late: then one period after that request. A late entry is
// due at once, so a cycle longer than the period sets the pace. The pause follows each reply and each time-out
// before the next request, also one of another sender (see LineFree). Retries of a request go
// out before any other entry; the counts take each retry as a request of its own.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace polling {

enum class EScanOutcome { kReply, kException, kBadCheck };

struct CScanTiming {
    std::int64_t timeoutNs = 1'000'000'000;  // 10 ms to 60 s
    int retries = 0;                         // 0 to 5
    std::int64_t pauseNs = 0;                // after each reply or time-out
};

struct CScanCounts {
    std::uint64_t requests = 0;
    std::uint64_t replies = 0;  // exceptions and bad checks included
    std::uint64_t timeouts = 0;
    std::uint64_t exceptions = 0;
    std::uint64_t badChecks = 0;
    std::int64_t lastResponseNs = -1;
    std::int64_t achievedPeriodNs = -1;  // mean time between first attempts, -1 before two
};

// The silence, in ns, of `chars` characters of `bitsPerChar` bits each at `baud`.
std::int64_t CharsToNs(double chars, int baud, int bitsPerChar);

class CScanScheduler {
public:
    // Limits of the timing, applied by SetTiming.
    static constexpr std::int64_t kMinTimeoutNs = 10'000'000;
    static constexpr std::int64_t kMaxTimeoutNs = 60'000'000'000;
    static constexpr int kMaxRetries = 5;

    void SetTiming(const CScanTiming& timing);
    const CScanTiming& Timing() const { return m_timing; }
    // The entries' periods (ns) and whether each is enabled; resets the counts and stops.
    void SetEntries(const std::vector<std::int64_t>& periodsNs, const std::vector<bool>& enabled);

    // Starts at `nowNs` with every enabled entry due; a stopped master keeps its counts.
    void Start(std::int64_t nowNs);
    // Stops; a request that waits is given up without counting a time-out.
    void Stop();
    bool Running() const { return m_bRunning; }

    // The entry to send now, if the line is free and one is due.
    std::optional<std::size_t> Due(std::int64_t nowNs) const;
    // The request of `entry` (the one Due named) went on the line at `nowNs`.
    void OnSent(std::size_t entry, std::int64_t nowNs);
    // A reply to the waiting request came at `nowNs`; false when none waits.
    bool OnReply(std::int64_t nowNs, EScanOutcome outcome);
    // Times out the waiting request at `nowNs`; true when it did.
    bool Tick(std::int64_t nowNs);

    // Whether a request waits for its reply.
    bool Waiting() const { return m_waiting.has_value(); }
    // Whether another sender may use the line at `nowNs`: none waits and the pause is over.
    bool LineFree(std::int64_t nowNs) const;
    // Another sender used the line, its last byte at `nowNs`: the pause follows it too.
    void OnForeignSend(std::int64_t nowNs);
    // The time the caller should next call Tick or Due, or none when stopped or nothing is
    // enabled.
    std::optional<std::int64_t> NextWakeNs() const;

    const CScanCounts& Counts(std::size_t entry) const { return m_entries[entry].counts; }
    std::size_t Size() const { return m_entries.size(); }

private:
    struct Entry {
        std::int64_t periodNs = 0;
        bool enabled = true;
        std::int64_t dueNs = 0;
        std::int64_t firstSendNs = -1;
        std::uint64_t cycles = 0;
        CScanCounts counts;
    };
    struct Attempt {
        std::size_t entry = 0;
        std::int64_t sentNs = 0;
        int attempt = 0;  // 0 for the first, 1.. for retries
    };

    void EndExchange(std::int64_t nowNs);
    void BeginCycle(Entry& entry, std::int64_t nowNs);

    CScanTiming m_timing;
    std::vector<Entry> m_entries;
    std::optional<Attempt> m_waiting;
    std::optional<Attempt> m_retry;  // a retry due once the pause is over
    std::int64_t m_freeNs = 0;       // the line is free from here
    bool m_bRunning = false;
};

}  // namespace polling
