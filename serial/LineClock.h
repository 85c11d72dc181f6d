#pragma once
// The two clocks of the line log, read together.
#include "serial/LineEvent.h"

namespace serial {

// CLOCK_MONOTONIC and CLOCK_REALTIME now, the monotonic one first.
LineStamp StampNow();

}  // namespace serial
