#pragma once
// The two clocks of the line log, read together.
#include "linedata/Chunk.h"

namespace serial {

// CLOCK_MONOTONIC and CLOCK_REALTIME now, the monotonic one first.
linedata::CStamp StampNow();

}  // namespace serial
