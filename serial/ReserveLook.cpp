#include "serial/ReserveLook.h"

#include <algorithm>
#include <cstdint>

namespace serial {

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// Time for the count to rise by `left` at the line's own rate; none when the rate is unknown.
std::optional<nanoseconds> AtLineRate(unsigned left, const CLineConfig& line)
{
    if (line.m_nBaudRate == 0 || line.m_nBitsPerChar == 0) return std::nullopt;
    return nanoseconds{std::int64_t(left) * line.m_nBitsPerChar * 1'000'000'000 / line.m_nBaudRate};
}

}  // namespace

milliseconds NextLookWait(unsigned queued, std::chrono::steady_clock::time_point now,
                          const std::optional<ReserveLook>& last, const CLineConfig& line)
{
    if (!last) return kShortestLook;
    if (queued == last->queued) return std::clamp(2 * last->wait, kShortestLook, kLongestLook);
    const unsigned left = kReserveBytes - std::min(queued, kReserveBytes);
    std::optional<nanoseconds> due = AtLineRate(left, line);
    if (queued > last->queued) {
        const nanoseconds grew = std::max(nanoseconds{0}, now - last->at) * left / (queued - last->queued);
        due = due ? std::min(*due, grew) : grew;
    }
    if (!due) return kLongestLook;
    return std::clamp(std::chrono::duration_cast<milliseconds>(*due / 2), kShortestLook, kLongestLook);
}

}  // namespace serial
