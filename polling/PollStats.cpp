/*
 * Sorts response times and takes the extremes and nearest-rank percentiles from them.
 */
#include "polling/PollStats.h"

#include <algorithm>

namespace polling {
namespace {

std::int64_t NearestRank(const std::vector<std::int64_t>& sorted, int percent)
{
    // Rounds up in integers: 10 times at 95 percent give 1049 / 100, rank 10, and at 50 percent
    // 599 / 100, rank 5.
    const std::size_t rank = (sorted.size() * static_cast<std::size_t>(percent) + 99) / 100;
    return sorted[std::max<std::size_t>(rank, 1) - 1];
}

}  // namespace

CResponseTimes SummariseTimes(std::vector<std::int64_t>& ns)
{
    std::sort(ns.begin(), ns.end());
    return SummariseSorted(ns);
}

CResponseTimes SummariseSorted(const std::vector<std::int64_t>& sorted)
{
    // front, back and NearestRank need at least one element.
    if (sorted.empty())
        return {};
    return {sorted.size(), sorted.front(), NearestRank(sorted, 50), NearestRank(sorted, 95),
            NearestRank(sorted, 99), sorted.back()};
}

}  // namespace polling
