#pragma once
// What a failed system call means for the caller: every errno the port sees is reduced to one
// of these outcomes, so the transfer loops decide on a handful of cases.

namespace serial {

enum class ESysOutcome {
    kInterrupted,  // a signal came in: try the call again
    kWouldBlock,   // the descriptor is non-blocking and the line is busy: wait, then retry
    kUnsupported,  // the driver has no such request (a pty asked for its modem lines)
    kFailed,       // anything else, a hung-up device (EIO) included
};

ESysOutcome ClassifyErrno(int err);

// The outcome of the call that just failed, from errno.
ESysOutcome LastSysOutcome();

}  // namespace serial
