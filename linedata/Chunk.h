#pragma once
// What the line reader and the line log share: one read or one write on the line, with the
// moments it happened. The reader makes a chunk once for each read; the port's Read and the log
// take from that one chunk, and the log builds its frames from chunks as they are. Whatever
// else the reader learns of a chunk's bytes on the line goes into the chunk beside them.
// Plain data: it crosses from the reader's thread to the window's under the reader's lock.
#include <cstdint>
#include <vector>

namespace linedata {

enum class EDirection { kSent, kReceived };

// Which way the bytes went through the two-port tap (A to B, B to A); kPort for the bytes of a
// port of its own. On the tap, the master side's bytes are sent (its frames are the requests)
// and the other side's received, whichever of A and B the master is.
enum class EPath { kPort, kAtoB, kBtoA };

// A moment on the line: CLOCK_MONOTONIC for intervals, CLOCK_REALTIME for the wall clock, both
// in nanoseconds.
struct CStamp {
    std::int64_t monoNs = 0;
    std::int64_t wallNs = 0;
};

// A received byte the driver marked: it came with a parity or framing error (the driver does
// not tell which of the two), or it is the 00 that stands for a break.
enum class EMarkKind : std::uint8_t { kLineError, kBreak };

struct CMark {
    std::uint32_t offset = 0;  // of the byte in the bytes it belongs to
    EMarkKind kind = EMarkKind::kLineError;

    bool operator==(const CMark&) const = default;
};

struct CChunk {
    EDirection direction = EDirection::kReceived;
    CStamp first;  // received: when the reader saw the bytes come; sent: when the driver began to take them
    CStamp last;   // received: the same moment; sent: when the output had left the driver
    std::vector<std::uint8_t> bytes;  // exactly as they crossed the line
    std::vector<CMark> marks{};       // received: the marked bytes, by rising offset
    EPath path = EPath::kPort;
    // Sent: a request of a master that writes it only once the exchange before it is over, and
    // waits this long for its reply; 0 for any other write.
    std::int64_t exchangeTimeoutNs = 0;
};

}  // namespace linedata
