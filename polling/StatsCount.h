#pragma once
// The statistics of a poll log, kept as frames come. A frame is counted once its pairing has
// settled, which is when it lies before the open exchange, and taken out again when the log
// drops it; only the open exchange is counted at each asking. Counting all 100,000 kept frames
// whenever frames came took about 10 ms, ten times a second.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "polling/FrameNote.h"
#include "polling/Pairing.h"
#include "polling/PollStats.h"

namespace polling {

class CStatsCount {
public:
    // A frame whose pairing can no longer change.
    void Count(const CFrameNote& note, const CPair& pair) { Apply(note, pair, +1); }
    // A counted frame that the log drops, with the pairing it was counted with.
    void Uncount(const CFrameNote& note, const CPair& pair) { Apply(note, pair, -1); }
    void Clear();
    // The counted frames' figures, with those of `open`, the frames not settled yet.
    CPollStats Stats(const std::vector<std::pair<const CFrameNote*, CPair>>& open) const;

private:
    struct CFigures {
        CSlaveStats counts;
        std::uint64_t frames = 0;
        // The response times, sorted once they are asked for; the ones since wait beside them.
        mutable std::vector<std::int64_t> times;
        mutable std::vector<std::int64_t> added;
        mutable std::vector<std::int64_t> removed;

        void Apply(const CFrameNote& note, const CPair& pair, int delta);
        const std::vector<std::int64_t>& SortedTimes() const;
    };

    void Apply(const CFrameNote& note, const CPair& pair, int delta);

    CFigures m_total;
    std::map<int, CFigures> m_slaves;
};

}  // namespace polling
