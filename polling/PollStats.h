#pragma once
// The figures of a polling run, for all frames kept and for each slave (MODBUS slave address or
// Host Link unit; -1 for frames that name none).
#include <cstdint>
#include <vector>

namespace polling {

// Response times, of exact pairs only.
struct CResponseTimes {
    std::size_t count = 0;
    std::int64_t minNs = 0;
    std::int64_t medianNs = 0;  // nearest rank: the smallest time with half of them at or below
    std::int64_t p95Ns = 0;     // nearest rank, as the median
    std::int64_t p99Ns = 0;
    std::int64_t maxNs = 0;
    bool operator==(const CResponseTimes&) const = default;
};

struct CSlaveStats {
    int slave = -1;
    std::uint64_t requests = 0;
    std::uint64_t replies = 0;       // every reply, whatever its check says, overlapping or not
    std::uint64_t validReplies = 0;  // replies whose check held
    std::uint64_t badChecks = 0;     // received frames whose check failed
    std::uint64_t timeouts = 0;
    std::uint64_t exceptions = 0;    // MODBUS exception replies, Host Link end codes other than 00
    std::uint64_t unexpected = 0;
    std::uint64_t echoes = 0;
    std::uint64_t overlapRequests = 0;  // requests a reply may have answered, or another of them
    std::uint64_t overlapReplies = 0;   // replies that may answer more than one request
    CResponseTimes response;
    bool operator==(const CSlaveStats&) const = default;
};

struct CPollStats {
    CSlaveStats total;
    std::vector<CSlaveStats> slaves;  // ordered by slave
    bool operator==(const CPollStats&) const = default;
};

// The summary of `ns` (reordered in place); all zero for none.
CResponseTimes SummariseTimes(std::vector<std::int64_t>& ns);
// The summary of `sorted`, in ascending order already.
CResponseTimes SummariseSorted(const std::vector<std::int64_t>& sorted);

}  // namespace polling
