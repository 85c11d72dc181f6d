#pragma once
// When the receive tick comes next, from what each drain found. A drain that stopped at its
// bound may have left bytes in the port, so the next tick follows at once: the intake is then
// bounded by what a tick costs. The tty layer hands a line's bytes on to the port's queue in
// steps of at most its read buffer, so when a drain first comes up short after a large run, the
// rest may still be on its way: one more tick follows, a moment later, and the ticks go on
// coming that often while the stream is so fast that a whole period's bytes could overflow the
// driver (a pty holds about 16 kB). Otherwise the period's own tick comes next. Pure: the
// caller supplies a steady clock in milliseconds.
#include <cstdint>

class CReceivePace {
public:
    enum class Next { Period, AtOnce, Soon };
    static constexpr int kSoonMs = 5;
    // 1.2 Mbaud with 8N1 framing: a period of 100 ms then brings 12 kB.
    static constexpr std::int64_t kFastBytesPerMs = 120;
    // Half the tty layer's 4 kB read buffer: a run this large may have found it full, with
    // more to come behind it.
    static constexpr std::int64_t kLargeRunBytes = 2048;

    explicit CReceivePace(std::int64_t nPeriodMs) : m_nPeriodMs(nPeriodMs) {}

    // After a drain at `nNowMs` that took `nBytes`; `bAtBound` when it stopped at its bound.
    Next AfterDrain(int nBytes, bool bAtBound, std::int64_t nNowMs);
    // From a drain at its bound until the ticks return to the period: a backlog is fetched.
    bool Fetching() const { return m_next != Next::Period; }
    // The ticks stopped (Pause): the next drain starts afresh.
    void Reset() { m_next = Next::Period; }

private:
    // The bytes of a run's first drain came in over the period before it.
    bool IsFast(std::int64_t nNowMs) const;

    const std::int64_t m_nPeriodMs;
    Next m_next = Next::Period;
    std::int64_t m_nRunStartMs = 0;  // the first drain at its bound, and what the run took since
    std::int64_t m_nRunBytes = 0;
};
