#pragma once
// Taking a terminal device for this port alone, and giving it back. Nothing here reads,
// writes or changes a device it does not end up holding.
#include <functional>
#include <string>

namespace serial {

// What taking a device came to.
enum class ETakeResult {
    kTaken,
    kTakenFromStale,  // in exclusive mode with nobody else holding it: a program that ended left it so
    kAbsent,          // nothing at the path
    kLocked,          // another opener holds its lock
    kExclusive,       // in exclusive mode: the kernel refused the open, or another process holds it
    kHungUp,          // the far end of a pseudo-terminal has closed
    kDenied,          // this user may not open it
    kNotTerminal,     // a regular file, a block device, a FIFO, /dev/null
    kFailed,          // any other refusal
};

struct CTaken {
    int m_nFd = -1;  // >= 0 only when taken
    ETakeResult m_result = ETakeResult::kFailed;
};

// The outcome of an open(2) of a terminal device that failed with `err`.
ETakeResult OpenRefusal(int err);

// Opens `path` non-blocking (a FIFO or a line without carrier cannot hold the open up) and
// takes it for exclusive use: its lock first, then the tty's exclusive mode, so a refusal
// leaves another holder's device exactly as it was. A device already in exclusive mode (which
// the kernel lets root open) is taken only when `heldElsewhere` says no other process has it.
CTaken OpenExclusiveTerminal(const std::string& path, const std::function<bool()>& heldElsewhere);

// Clears the exclusive mode of a descriptor from OpenExclusiveTerminal and closes it. The
// mode lives on the tty, not on the descriptor, so the next opener of a tty that stays open
// elsewhere would be refused without this.
void CloseExclusiveTerminal(int fd);

}  // namespace serial
