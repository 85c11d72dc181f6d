#pragma once
// One frame of the line log: a sent message, or received bytes closed by a silence, a size
// bound or a terminator. A frame keeps its bytes exactly as they crossed the line.
#include <cstdint>
#include <vector>

namespace linelog {

enum class Direction { Sent, Received };

// What the user asks the log to check frames against.
enum class Protocol { Automatic, ModbusRtu, HostLink, None };

// The check that fits a frame, and what it found.
enum class Check { None, ModbusRtu, HostLink };
enum class Verdict { None, Ok, Bad };

// A moment on the line: CLOCK_MONOTONIC for intervals, CLOCK_REALTIME for the wall clock.
struct Stamp {
    std::int64_t monoNs = 0;
    std::int64_t wallNs = 0;
};

struct Frame {
    std::uint64_t index = 0;  // counts from 1 since the log was last cleared
    Direction direction = Direction::Received;
    Stamp first;  // received: the read that brought the first byte; sent: the driver took it
    Stamp last;   // received: the read that brought the last byte; sent: the output drained
    std::vector<std::uint8_t> bytes;
    bool cut = false;  // closed at the size bound, not by a silence or a terminator
    Check check = Check::None;
    Verdict verdict = Verdict::None;
    std::uint16_t expected = 0;  // the check value the bytes should carry, as on the line
};

}  // namespace linelog
