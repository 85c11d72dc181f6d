/*
 * Picks a gathering time as the smallest of several caps, or 0 when gathering would not pay.
 */
#include "serial/GatherWindow.h"

#include <algorithm>

#include "serial/FlowRules.h"

namespace serial {

std::chrono::nanoseconds GatherWindow(std::chrono::nanoseconds gap, unsigned got,
                                      std::chrono::nanoseconds since, bool afterWindow,
                                      const CLineConfig& line)
{
    using std::chrono::nanoseconds;
    // The first read after a wait tells no rate.
    if (got == 0 || since <= nanoseconds{0}) return nanoseconds{0};
    nanoseconds window = std::min<nanoseconds>(gap * 2 / 5, kLongestGather);
    // With a 50 ms gap the window starts at 20 ms; 64 bytes after 1 ms cut it to 1 * 1024 / 64 =
    // 16 ms.
    window = std::min(window, since * kGatherBytes / got);
    if (const std::optional<nanoseconds> lineTime = LineTime(kGatherBytes, line))
        window = std::min(window, *lineTime);
    if (window < kShortestGather || (!afterWindow && window < since)) return nanoseconds{0};
    return window;
}

}  // namespace serial
