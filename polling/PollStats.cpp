#include "polling/PollStats.h"

#include <algorithm>

namespace polling {
namespace {

std::int64_t NearestRank(const std::vector<std::int64_t>& sorted, int percent)
{
    const std::size_t rank = (sorted.size() * static_cast<std::size_t>(percent) + 99) / 100;
    return sorted[std::max<std::size_t>(rank, 1) - 1];
}

}  // namespace

ResponseTimes SummariseTimes(std::vector<std::int64_t>& ns)
{
    if (ns.empty())
        return {};
    std::sort(ns.begin(), ns.end());
    return {ns.size(), ns.front(), NearestRank(ns, 50), NearestRank(ns, 95), NearestRank(ns, 99),
            ns.back()};
}

}  // namespace polling
