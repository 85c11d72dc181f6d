#pragma once
// Where the reply to one of the master's requests lies in what came after the request was
// written, so that the master reads no further and takes the next exchange (the master drops
// what came before the request).
//
//   MODBUS 03 for 2 registers:  01 03 04 …      --> 9 bytes, once all 9 are in
//   MODBUS exception:           01 83 02 …      --> 5 bytes
//   MODBUS 06, 10, 05, 0F:      01 06 …         --> 8 bytes
//   Host Link:                  "@00RD…*\r"     --> up to and with "*\r"
//   raw text:                   41 42 …         --> all that came, once the line has been
//                                                   silent for the frame gap after it
//
// A line that gives the master's requests back (a two-wire RS-485 adapter hears its own
// sending) puts an exact copy of the request before its reply: the copy is skipped and the
// reply read after it.
//
//   03 request 01 03 00 00 00 02 C4 0B, then 01 03 00 00 00 02 C4 0B 01 03 04 …  --> after 8
//
// A copy of the request can also be the reply itself: MODBUS answers 05 and 06 with their own
// bytes, and raw text may be answered with anything. Whether the line echoes is learnt from the
// exchanges that tell (a copy with more after it, or a reply unlike the request); until it is
// known, a lone copy is the reply only once the wait for the reply is over, since the line
// would have given it back before any reply.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "polling/ScanEntry.h"

namespace polling {

// What the master knows of the line's echo.
enum class ELineEcho { kUnknown, kEchoes, kNone };

// The moments of what came, on CLOCK_MONOTONIC as the port stamps its reads.
struct CLineSilence {
    std::int64_t lastNs = 0;  // the last byte came
    std::int64_t nowNs = 0;
    std::int64_t gapNs = 0;   // the silence that ends a frame on this line

    bool Over() const { return nowNs - lastNs >= gapNs; }
};

// The length of the whole reply at the front of `received`, or none while it is not all in.
std::optional<std::size_t> ReplyLength(const CScanEntry& entry, std::span<const std::uint8_t> received,
                                       const CLineSilence& silence);

struct CReplyWait {
    std::span<const std::uint8_t> request;   // as written
    std::span<const std::uint8_t> received;  // all that came after it, so far
    CLineSilence silence;
    bool bWaitOver = false;  // the reply's time-out has come
    ELineEcho echo = ELineEcho::kUnknown;
};

struct CReplyFound {
    std::size_t start = 0;  // past the echo, if one came
    std::size_t length = 0;
    std::int64_t endNs = 0;  // when it was whole: its last byte for raw text, else now
    ELineEcho echo = ELineEcho::kUnknown;  // what the line is known to do after this exchange
};

// The reply in what came for `entry`'s request, or none while it is not all in.
std::optional<CReplyFound> FindReply(const CScanEntry& entry, const CReplyWait& wait);

}  // namespace polling
