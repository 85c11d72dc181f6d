/*
 * Works out the silence that ends a frame: a user value wins outright, otherwise character times
 * are raised by a floor for fast lines and another for adapter latency.
 */
#include "linelog/FrameGap.h"

#include <cmath>

namespace linelog {

double BitsPerCharacter(const CLineFormat& line)
{
    return 1 + line.dataBits + (line.parity ? 1 : 0) + line.stopBits;
}

CGap DefaultGap(const CLineFormat& line, std::int64_t adapterLatencyNs, std::int64_t userNs)
{
    if (userNs > 0) return {userNs, EGapSource::kUser};
    CGap gap{kMinimumGapNs, EGapSource::kMinimum};
    if (line.baud > 0) {
        const double characters = 3.5 * BitsPerCharacter(line) * 1e9 / line.baud;
        gap = {std::llround(characters), EGapSource::kCharacterTimes};
        // The floor needs a rate above the limit: 9 bits at 19200 baud keep 3.5 x 9 / 19200 s =
        // 1.641 ms.
        if (line.baud > kFixedGapAboveBaud && gap.ns < kMinimumGapNs)
            gap = {kMinimumGapNs, EGapSource::kMinimum};
    }
    if (adapterLatencyNs > 0 && gap.ns < adapterLatencyNs + kLatencyMarginNs)
        gap = {adapterLatencyNs + kLatencyMarginNs, EGapSource::kAdapterLatency};
    return gap;
}

}  // namespace linelog
