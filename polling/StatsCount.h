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
    void Count(const FrameNote& note, const Pair& pair) { Apply(note, pair, +1); }
    // A counted frame that the log drops, with the pairing it was counted with.
    void Uncount(const FrameNote& note, const Pair& pair) { Apply(note, pair, -1); }
    void Clear();
    // The counted frames' figures, with those of `open`, the frames not settled yet.
    PollStats Stats(const std::vector<std::pair<const FrameNote*, Pair>>& open) const;

private:
    struct Figures {
        SlaveStats counts;
        std::uint64_t frames = 0;
        // The response times, sorted once they are asked for; the ones since wait beside them.
        mutable std::vector<std::int64_t> times;
        mutable std::vector<std::int64_t> added;
        mutable std::vector<std::int64_t> removed;

        void Apply(const FrameNote& note, const Pair& pair, int delta);
        const std::vector<std::int64_t>& SortedTimes() const;
    };

    void Apply(const FrameNote& note, const Pair& pair, int delta);

    Figures m_total;
    std::map<int, Figures> m_slaves;
};

}  // namespace polling
