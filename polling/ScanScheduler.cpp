/*
 * Decides which periodic request goes out next on a line that carries one exchange at a time. Due
 * only looks; OnSent records the request in m_waiting, and OnReply or Tick ends it through
 * EndExchange, which sets the time the line is free again. A time-out with attempts left fills
 * m_retry, which Due serves before the ordinary entries. Nothing here reads a clock, so the times
 * passed in must all come from the same one.
 */
#include "polling/ScanScheduler.h"

#include <algorithm>
#include <cmath>

namespace polling {

// Rounds up, so the silence is never shorter than asked: 3.5 characters of 11 bits at 9600 baud
// are 38.5 bits, or 4,010,417 ns.
std::int64_t CharsToNs(double chars, int baud, int bitsPerChar)
{
    if (baud <= 0 || chars <= 0) {
        return 0;
    }
    return static_cast<std::int64_t>(std::ceil(chars * bitsPerChar * 1e9 / baud));
}

void CScanScheduler::SetTiming(const CScanTiming& timing)
{
    // Tick and NextWakeNs read the time-out afresh, so a change also applies to a request that
    // already waits.
    m_timing.timeoutNs = std::clamp(timing.timeoutNs, kMinTimeoutNs, kMaxTimeoutNs);
    m_timing.retries = std::clamp(timing.retries, 0, kMaxRetries);
    m_timing.pauseNs = std::max<std::int64_t>(timing.pauseNs, 0);
}

void CScanScheduler::SetEntries(const std::vector<std::int64_t>& periodsNs, const std::vector<bool>& enabled)
{
    // m_waiting and m_retry hold indexes into m_entries, so they must go before the list is
    // replaced.
    Stop();
    m_entries.assign(periodsNs.size(), Entry{});
    for (std::size_t i = 0; i < periodsNs.size(); ++i) {
        m_entries[i].periodNs = std::max<std::int64_t>(periodsNs[i], 0);
        // Entries beyond the end of a shorter `enabled` list count as enabled.
        m_entries[i].enabled = i < enabled.size() ? enabled[i] : true;
    }
}

void CScanScheduler::Start(std::int64_t nowNs)
{
    for (Entry& entry : m_entries) {
        entry.dueNs = nowNs;
        entry.firstSendNs = -1;  // the achieved period runs anew, not across the stop
        entry.cycles = 0;
    }
    // A pause still running from before the start is kept, not cut short.
    m_freeNs = std::max(m_freeNs, nowNs);
    m_bRunning = true;
}

void CScanScheduler::Stop()
{
    m_waiting.reset();
    m_retry.reset();
    m_bRunning = false;
}

std::optional<std::size_t> CScanScheduler::Due(std::int64_t nowNs) const
{
    if (!LineFree(nowNs) || !m_bRunning) {
        return std::nullopt;
    }
    // A retry skips the due and enabled checks, as its cycle has already begun.
    if (m_retry) {
        return m_retry->entry;
    }
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries[i];
        // The strict comparison gives a tie to the lower index.
        if (entry.enabled && entry.dueNs <= nowNs && (!best || entry.dueNs < m_entries[*best].dueNs)) {
            best = i;
        }
    }
    return best;
}

void CScanScheduler::BeginCycle(Entry& entry, std::int64_t nowNs)
{
    if (entry.firstSendNs < 0) {
        entry.firstSendNs = nowNs;
    } else {
        // Counting first keeps the divisor at 1 or more: sends at 0, 100 and 210 ms make two
        // cycles with a mean of 105 ms.
        ++entry.cycles;
        entry.counts.achievedPeriodNs = (nowNs - entry.firstSendNs) / static_cast<std::int64_t>(entry.cycles);
    }
    // One period after it was due, so that a late wake of the caller's timer does not shift
    // the schedule; a send later than half a period starts it anew from this one, so that a
    // slow stretch is never made up by a burst. A cycle longer than the period makes it due at
    // once.
    const bool bRestart = nowNs - entry.dueNs > entry.periodNs / 2;
    // With a period of 100 ms and due at 200, a send at 230 makes 300 the next due time, a send at
    // 260 makes it 360.
    entry.dueNs = (bRestart ? nowNs : entry.dueNs) + entry.periodNs;
}

void CScanScheduler::OnSent(std::size_t entry, std::int64_t nowNs)
{
    if (entry >= m_entries.size()) {
        return;
    }
    Entry& e = m_entries[entry];
    int attempt = 0;
    // A retry keeps its attempt number and begins no cycle, so it shifts neither the schedule nor
    // the achieved period.
    if (m_retry && m_retry->entry == entry) {
        attempt = m_retry->attempt;
    } else {
        BeginCycle(e, nowNs);
    }
    m_retry.reset();
    ++e.counts.requests;
    m_waiting = Attempt{entry, nowNs, attempt};
}

void CScanScheduler::EndExchange(std::int64_t nowNs)
{
    m_waiting.reset();
    m_freeNs = nowNs + m_timing.pauseNs;
}

bool CScanScheduler::OnReply(std::int64_t nowNs, EScanOutcome outcome)
{
    if (!m_waiting) {
        return false;
    }
    CScanCounts& counts = m_entries[m_waiting->entry].counts;
    ++counts.replies;
    counts.exceptions += outcome == EScanOutcome::kException ? 1 : 0;
    counts.badChecks += outcome == EScanOutcome::kBadCheck ? 1 : 0;
    counts.lastResponseNs = std::max<std::int64_t>(nowNs - m_waiting->sentNs, 0);
    // Comes last because it clears m_waiting, which the lines above read. Every outcome ends the
    // exchange, so a bad check is not retried.
    EndExchange(nowNs);
    return true;
}

bool CScanScheduler::Tick(std::int64_t nowNs)
{
    if (!m_waiting || nowNs < m_waiting->sentNs + m_timing.timeoutNs) {
        return false;
    }
    // A copy, since EndExchange clears m_waiting.
    const Attempt timedOut = *m_waiting;
    ++m_entries[timedOut.entry].counts.timeouts;
    EndExchange(nowNs);
    // With one retry, attempt 0 passes (0 < 1) and attempt 1 does not, which leaves the entry to
    // its next due time.
    if (timedOut.attempt < m_timing.retries) {
        m_retry = Attempt{timedOut.entry, 0, timedOut.attempt + 1};
    }
    return true;
}

bool CScanScheduler::LineFree(std::int64_t nowNs) const
{
    return !m_waiting && nowNs >= m_freeNs;
}

void CScanScheduler::OnForeignSend(std::int64_t nowNs)
{
    // The later time wins, so another sender can't shorten a pause already running.
    m_freeNs = std::max(m_freeNs, nowNs + m_timing.pauseNs);
}

std::optional<std::int64_t> CScanScheduler::NextWakeNs() const
{
    if (!m_bRunning) {
        return std::nullopt;
    }
    if (m_waiting) {
        return m_waiting->sentNs + m_timing.timeoutNs;
    }
    if (m_retry) {
        return m_freeNs;
    }
    std::optional<std::int64_t> earliest;
    for (const Entry& entry : m_entries) {
        if (entry.enabled && (!earliest || entry.dueNs < *earliest)) {
            earliest = entry.dueNs;
        }
    }
    if (!earliest) {
        return std::nullopt;
    }
    // May lie in the past when an entry is overdue, which means wake at once.
    return std::max(*earliest, m_freeNs);
}

}  // namespace polling
