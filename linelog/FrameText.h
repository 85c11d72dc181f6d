#pragma once
// A frame's fields as text, the same in the CSV export and in the frame table.
#include "linelog/Frame.h"

#include <cstdint>
#include <string>
#include <vector>

namespace linelog {

// Wall-clock nanoseconds as ISO 8601 local time with milliseconds and the offset:
// "2026-12-22T10:28:20.123+01:00". The milliseconds are cut, not rounded.
std::string IsoTime(std::int64_t wallNs, int utcOffsetSeconds);

// From the start of `previous` to the start of `frame` in ms with two decimals ("12.34"),
// rounded to the nearest 10 us; empty without a previous frame.
std::string DeltaMs(const CFrame& frame, const CFrame* previous);

// The bytes as uppercase hex pairs separated by spaces.
std::string HexBytes(const std::vector<std::uint8_t>& bytes);

// The local zone's offset from UTC at that moment, in seconds.
int LocalUtcOffset(std::int64_t wallNs);

}  // namespace linelog
