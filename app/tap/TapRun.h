#pragma once
// The tap without a window (parvolin --tap A B ...): forwards and records until a stop signal,
// writing each frame to the files as it closes, so that a capture of hours keeps every frame.
#include "app/tap/TapAsk.h"

// The exit status: 0 after a stop signal with the files complete, 1 when a port could not be
// opened or a file could not be made or written, with the reason on standard error. The stop
// signals must be blocked (BlockStopSignals).
int RunTap(const CTapAsk& ask);
