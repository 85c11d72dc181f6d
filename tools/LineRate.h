#pragma once
// The line's rate as the controller sees it. On a pseudo-terminal the master end reads the
// settings its other end was given, so a program under test that opens the port at 19200
// makes the line's rate 19200 here, and the controller can answer only at the rate it is told.
//
//   SpeedOfRate(38400)  --> B38400
//   SpeedOfRate(38000)  --> none: not a standard rate
#include <optional>
#include <termios.h>

namespace sim {

std::optional<speed_t> SpeedOfRate(int rate);

// True when the output rate of the line on `fd` is `rate`; false also when it cannot be read.
bool LineIsAt(int fd, int rate);

}  // namespace sim
