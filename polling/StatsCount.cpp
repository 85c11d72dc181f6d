/*
 * Keeps running figures for the whole log and for each slave, so that frames can be added and
 * taken out without a recount. Count and Uncount both run through Apply, with a delta of +1 or -1,
 * which updates m_total and the slave's entry alike. Stats then adds the open frames to copies of
 * these figures. Taking a frame out only balances if it comes with the same note and pairing it
 * was counted with.
 */
#include "polling/StatsCount.h"

#include <algorithm>
#include <iterator>

namespace polling {

namespace {

// Only the sign of `delta` matters. Taking one off a counter of 5 adds 2^64 - 1, which wraps to 4.
void Bump(std::uint64_t& counter, bool when, int delta)
{
    if (when)
        counter += delta > 0 ? 1 : ~std::uint64_t{0};  // unsigned: adding all ones takes one off
}

// Counts one frame in or, with a negative delta, out again.
void Tally(CSlaveStats& counts, const CFrameNote& note, const CPair& pair, int delta)
{
    const bool bReceived = note.direction == linedata::EDirection::kReceived;
    const bool bOverlap = pair.mark == EPairMark::kOverlap;
    // A received frame that overlaps is a reply as well, so it raises both replies and
    // overlapReplies.
    const bool bReply = pair.mark == EPairMark::kReply || (bReceived && bOverlap);
    Bump(counts.requests, !bReceived, delta);
    Bump(counts.timeouts, pair.mark == EPairMark::kTimedOut, delta);
    // Independent of the pairing: a bad frame that is also unexpected counts under both.
    Bump(counts.badChecks, bReceived && note.verdict == linelog::EVerdict::kBad, delta);
    Bump(counts.unexpected, pair.mark == EPairMark::kUnexpected, delta);
    Bump(counts.echoes, pair.mark == EPairMark::kEcho, delta);
    Bump(counts.replies, bReply, delta);
    Bump(counts.validReplies, bReply && note.verdict == linelog::EVerdict::kOk, delta);
    Bump(counts.exceptions, bReply && note.bException, delta);
    Bump(counts.overlapRequests, !bReceived && bOverlap, delta);
    Bump(counts.overlapReplies, bReceived && bOverlap, delta);
}

}  // namespace

void CStatsCount::CFigures::Apply(const CFrameNote& note, const CPair& pair, int delta)
{
    Tally(counts, note, pair, delta);
    Bump(frames, true, delta);
    // Times are only queued here, which keeps the cost per frame low; SortedTimes works them in
    // together.
    if (pair.mark == EPairMark::kAnswered)
        (delta > 0 ? added : removed).push_back(pair.responseNs);
}

const std::vector<std::int64_t>& CStatsCount::CFigures::SortedTimes() const
{
    // Additions go first, because a time both added and removed since the last call must be in
    // `times` before it can be taken out. Though const, this changes the mutable lists, so two
    // threads must not call it on the same object at once.
    if (!added.empty()) {
        std::sort(added.begin(), added.end());
        // insert returns the start of the new part, valid even if the vector moved, and that is
        // where the two sorted runs meet.
        const auto middle = times.insert(times.end(), added.begin(), added.end());
        std::inplace_merge(times.begin(), middle, times.end());
        added.clear();
    }
    if (!removed.empty()) {
        std::sort(removed.begin(), removed.end());
        std::vector<std::int64_t> kept;
        kept.reserve(times.size());
        // Takes out one occurrence for each removed time: {10, 10, 20} less {10} leaves {10, 20}.
        // Both ranges must be sorted.
        std::set_difference(times.begin(), times.end(), removed.begin(), removed.end(),
                            std::back_inserter(kept));
        times.swap(kept);
        removed.clear();
    }
    return times;
}

void CStatsCount::Apply(const CFrameNote& note, const CPair& pair, int delta)
{
    m_total.Apply(note, pair, delta);
    // Creates the entry on a slave's first frame.
    CFigures& slave = m_slaves[note.slave];
    slave.Apply(note, pair, delta);
    // A slave shows while the log keeps a frame of it.
    if (slave.frames == 0)
        m_slaves.erase(note.slave);
}

void CStatsCount::Clear()
{
    m_total = {};
    m_slaves.clear();
}

namespace {

// `counted` and `sorted`, its response times, with the open frames of `slave` (all of them for
// none) counted in as well.
CSlaveStats WithOpen(const CSlaveStats& counted, const std::vector<std::int64_t>& sorted,
                    const std::vector<std::pair<const CFrameNote*, CPair>>& open, const int* slave)
{
    // Works on a copy, so open frames never enter the lasting counters and can be counted again at
    // the next call.
    CSlaveStats stats = counted;
    std::vector<std::int64_t> openTimes;
    for (const auto& [note, pair] : open) {
        if (slave && note->slave != *slave)
            continue;
        Tally(stats, *note, pair, +1);
        if (pair.mark == EPairMark::kAnswered)
            openTimes.push_back(pair.responseNs);
    }
    if (openTimes.empty()) {
        stats.response = SummariseSorted(sorted);
    } else {
        // The joined list is no longer in order, so it can't go to SummariseSorted.
        openTimes.insert(openTimes.end(), sorted.begin(), sorted.end());
        stats.response = SummariseTimes(openTimes);
    }
    return stats;
}

}  // namespace

CPollStats CStatsCount::Stats(const std::vector<std::pair<const CFrameNote*, CPair>>& open) const
{
    CPollStats stats;
    stats.total = WithOpen(m_total.counts, m_total.SortedTimes(), open, nullptr);
    std::map<int, const CFigures*> slaves;
    for (const auto& [slave, figures] : m_slaves)
        slaves[slave] = &figures;
    // Stands in for slaves that have open frames but no counted ones; try_emplace leaves the
    // entries of the others as they are.
    static const CFigures kNone;
    for (const auto& entry : open)
        slaves.try_emplace(entry.first->slave, &kNone);
    for (const auto& [slave, figures] : slaves) {
        CSlaveStats counted = figures->counts;
        // Counting doesn't fill in the slave number, so it is set here from the map's key.
        counted.slave = slave;
        stats.slaves.push_back(WithOpen(counted, figures->SortedTimes(), open, &slave));
    }
    return stats;
}

}  // namespace polling
