#pragma once
// One read or write on the line, with the moments it happened, as the port records it for the
// line log. Plain data: it crosses from the reader thread to the window's thread by value.
#include <cstdint>
#include <vector>

namespace serial {

// CLOCK_MONOTONIC for intervals, CLOCK_REALTIME for the wall clock, both in nanoseconds.
struct LineStamp {
    std::int64_t monoNs = 0;
    std::int64_t wallNs = 0;
};

struct LineEvent {
    bool sent = false;
    LineStamp taken;    // received: when the read returned; sent: when the driver took the bytes
    LineStamp drained;  // sent: when the output had left the driver; unused for received bytes
    std::vector<std::uint8_t> bytes;
};

}  // namespace serial
