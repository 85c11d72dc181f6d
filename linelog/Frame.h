#pragma once
// One frame of the line log: a sent message, or received bytes closed by a silence, a size
// bound or a terminator. A frame keeps its bytes exactly as they crossed the line.
#include "linedata/Chunk.h"

#include <cstdint>
#include <vector>

namespace linelog {

// What the user asks the log to check frames against.
enum class EProtocol { kAutomatic, kModbusRtu, kHostLink, kNone };

// The check that fits a frame, and what it found.
enum class ECheck { kNone, kModbusRtu, kHostLink };
enum class EVerdict { kNone, kOk, kBad };

struct CFrame {
    std::uint64_t index = 0;  // counts from 1 since the log was last cleared
    linedata::EDirection direction = linedata::EDirection::kReceived;
    linedata::EPath path = linedata::EPath::kPort;
    std::int64_t exchangeTimeoutNs = 0;  // sent: as its chunk's (linedata/Chunk.h)
    linedata::CStamp first;  // received: the read that brought the first byte; sent: the driver took it
    linedata::CStamp last;   // received: the read that brought the last byte; sent: the output drained
    std::vector<std::uint8_t> bytes;
    // Received: the bytes that came with a line error or stand for a break, offsets into bytes.
    // The check is made over the bytes as they are; a frame with marks is shown as a line error.
    std::vector<linedata::CMark> marks{};
    bool cut = false;  // closed at the size bound, not by a silence or a terminator
    ECheck check = ECheck::kNone;
    EVerdict verdict = EVerdict::kNone;
    std::uint16_t expected = 0;  // the check value the bytes should carry, as on the line
};

}  // namespace linelog
