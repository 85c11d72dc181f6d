#pragma once
// Transfers and modem-line access on an open, non-blocking tty descriptor. The port object
// owns the descriptor; these functions only use it.
#include "serial/LineSettings.h"

#include <optional>

namespace serial {

// The TIOCM_* bits, none where the driver cannot report them (a pty says ENOTTY).
std::optional<int> ReadModemBits(int fd);

// Sets one modem line (TIOCM_DTR or TIOCM_RTS). A driver without modem lines ignores it.
void SetModemLine(int fd, int bit, bool high);

// Moves at most `count` of the bytes already received into `buffer` and returns their number.
// Never waits: with nothing queued, or a request of 0, no read is issued and 0 comes back;
// a failed or hung-up device gives 0.
unsigned ReadQueued(int fd, void* buffer, unsigned count, const CLineConfig& line);

// Sends `count` bytes. True once the driver holds all of them and, when the first attempt
// took them all, once they have left the output queue; false when the device failed or the
// line did not take them within WriteBound(count), in which case the rest is discarded.
// Has finished with `buffer` when it returns.
bool WriteBounded(int fd, const void* buffer, unsigned count, const CLineConfig& line);

}  // namespace serial
