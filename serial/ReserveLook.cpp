/*
 * Chooses how long to sleep between two looks at the driver's byte count, from the previous look
 * and the line's rate.
 */
#include "serial/ReserveLook.h"

#include "serial/FlowRules.h"

#include <algorithm>
#include <cstdint>

namespace serial {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

milliseconds NextLookWait(unsigned queued, std::chrono::steady_clock::time_point now,
                          const std::optional<ReserveLook>& last, const CLineConfig& line)
{
    if (!last) return kShortestLook;
    if (queued == last->queued) return std::clamp(2 * last->wait, kShortestLook, kLongestLook);
    const unsigned left = kReserveBytes - std::min(queued, kReserveBytes);
    // At the line's own rate, or faster where the count grew faster.
    std::optional<nanoseconds> due = LineTime(left, line);
    if (queued > last->queued) {
        // Growth from 512 to 1024 bytes in 10 ms leaves 1024 to go, so 20 ms at that pace and a
        // wait of 10 ms, unless the line time is shorter.
        const nanoseconds grew = std::max(nanoseconds{0}, now - last->at) * left / (queued - last->queued);
        due = due ? std::min(*due, grew) : grew;
    }
    if (!due) return kLongestLook;
    return std::clamp(std::chrono::duration_cast<milliseconds>(*due / 2), kShortestLook, kLongestLook);
}

}  // namespace serial
