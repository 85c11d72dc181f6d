#pragma once
// Transfers and modem-line access on an open, non-blocking tty descriptor. The port object
// owns the descriptor; these functions only use it.
#include "linedata/Chunk.h"
#include "serial/LineSettings.h"

#include <optional>

namespace serial {

// The TIOCM_* bits, none where the driver cannot report them (a pty says ENOTTY).
std::optional<int> ReadModemBits(int fd);

// Sets one modem line (TIOCM_DTR or TIOCM_RTS). A driver without modem lines ignores it.
void SetModemLine(int fd, int bit, bool high);

// The bytes received and waiting in the driver; none when it cannot tell (a failed device).
std::optional<unsigned> InputQueued(int fd);

// One read of at most `count` bytes, for the line reader: the count read, 0 when nothing was
// there or the DSR rule dropped it, no result when the device has failed or hung up.
std::optional<unsigned> ReadAvailable(int fd, void* buffer, unsigned count, const CLineConfig& line);

// When the driver began to take a write's bytes, and when they had left it. Where the write
// returns before the output has drained, `drained` is reckoned from the bytes still queued at
// the line's rate.
struct WriteMoments {
    linedata::CStamp taken;
    linedata::CStamp drained;
};

// Sends `count` bytes. True once the driver holds all of them and, when the first attempt
// took them all, once they have left the output queue; false when the device failed or the
// line did not take them within WriteBound(count), in which case the rest is discarded.
// Has finished with `buffer` when it returns. `moments` is set on success.
bool WriteBounded(int fd, const void* buffer, unsigned count, const CLineConfig& line, WriteMoments& moments);

// Sends a break (the line held at space for a quarter to half a second); false where the
// driver cannot.
bool SendLineBreak(int fd);

}  // namespace serial
