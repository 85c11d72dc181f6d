/*
 * Works out the silence that ends a frame, starting from the line's character time, which the
 * fixed minimum and then the adapter's latency can raise, and records which rule won.
 */
#include "linelog/FrameGap.h"

#include <cmath>

namespace linelog {

double BitsPerCharacter(const LineFormat& line)
{
    return 1 + line.dataBits + (line.parity ? 1 : 0) + line.stopBits;
}

Gap DefaultGap(const LineFormat& line, std::int64_t adapterLatencyNs, std::int64_t userNs)
{
    if (userNs > 0) return {userNs, GapSource::User};
    Gap gap{kMinimumGapNs, GapSource::Minimum};
    if (line.baud > 0) {
        const double characters = 3.5 * BitsPerCharacter(line) * 1e9 / line.baud;
        gap = {std::llround(characters), GapSource::CharacterTimes};
        // Exactly 19200 baud keeps its computed gap, 1.823 ms for 10-bit characters.
        if (line.baud > kFixedGapAboveBaud && gap.ns < kMinimumGapNs)
            gap = {kMinimumGapNs, GapSource::Minimum};
    }
    if (adapterLatencyNs > 0 && gap.ns < adapterLatencyNs + kLatencyMarginNs)
        gap = {adapterLatencyNs + kLatencyMarginNs, GapSource::AdapterLatency};
    return gap;
}

}  // namespace linelog
