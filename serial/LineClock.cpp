/*
 * Reads the two clocks back to back as 64-bit nanosecond counts.
 */
#include "serial/LineClock.h"

#include <ctime>

namespace serial {

namespace {

std::int64_t Nanoseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    // Widened before multiplying, so a 32-bit time_t cannot overflow.
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

linedata::CStamp StampNow()
{
    const std::int64_t mono = Nanoseconds(CLOCK_MONOTONIC);
    return {mono, Nanoseconds(CLOCK_REALTIME)};
}

}  // namespace serial
