#pragma once
// Pure decisions of the transfers: when the modem lines hold output or drop input, how long a
// write may take, and how long to sleep between looks at a draining output queue.
#include "serial/LineSettings.h"

#include <chrono>
#include <optional>

namespace serial {

// A write gives up after this constant plus this much per byte.
constexpr std::chrono::milliseconds kWriteTimeoutConstant{10000};
constexpr std::chrono::milliseconds kWriteTimeoutPerByte{1};

// How often a held line is looked at again while a write waits for CTS or DSR.
constexpr std::chrono::milliseconds kLinePollStep{10};

std::chrono::milliseconds WriteBound(unsigned count);

// `modemBits` are the TIOCM_* bits of TIOCMGET, none where the driver cannot report them; a
// line that cannot be seen counts as high, so a pty or a three-wire adapter never holds output.
bool OutputHeld(const CLineConfig& line, std::optional<int> modemBits);
bool InputDropped(const CLineConfig& line, std::optional<int> modemBits);

// How long `bytes` take at the line's rate; none when the rate is unknown (0).
std::optional<std::chrono::nanoseconds> LineTime(unsigned bytes, const CLineConfig& line);

// Time until `queued` bytes should have left at the line's rate: at least 1 ms so the wait
// never spins, at most 50 ms so a queue that empties early (or a rate that is unknown) is
// noticed soon.
std::chrono::milliseconds DrainPollInterval(unsigned queued, const CLineConfig& line);

}  // namespace serial
