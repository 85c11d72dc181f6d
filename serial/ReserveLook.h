#pragma once
// While the line is not recorded the line reader leaves a few bytes in the driver for Read and
// takes them only once they reach a level; poll would report them at once every time, so the
// reader looks at the driver's count now and then instead. This is when. Pure, so the rule is
// tested on plain numbers.
#include "serial/LineSettings.h"

#include <chrono>
#include <optional>

namespace serial {

// Half of the 4 KiB the tty layer holds for a reader, so the look that finds the level still
// has the other half's time to take them.
constexpr unsigned kReserveBytes = 2048;

constexpr std::chrono::milliseconds kShortestLook{2};
constexpr std::chrono::milliseconds kLongestLook{32};

// One look at the driver's count, and the wait chosen after it.
struct ReserveLook {
    unsigned queued = 0;
    std::chrono::steady_clock::time_point at;
    std::chrono::milliseconds wait{};
};

// The wait after a look that found `queued` bytes (fewer than kReserveBytes) at `now`; `last` is
// the look before, none when the driver was empty then. Half the time the count would take to
// reach the level, at the rate it grew at or the line's rate, whichever is faster; doubling
// while it stands still. The first look after bytes appear is soon, as a pty or a USB adapter
// does not keep to the configured rate.
std::chrono::milliseconds NextLookWait(unsigned queued, std::chrono::steady_clock::time_point now,
                                       const std::optional<ReserveLook>& last, const CLineConfig& line);

}  // namespace serial
