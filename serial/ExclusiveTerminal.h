#pragma once
// Taking a terminal device for this port alone, and giving it back. Nothing here reads,
// writes or changes a device it does not end up holding.
#include <string>

namespace serial {

// Opens `path` non-blocking (a FIFO or a line without carrier cannot hold the open up) and
// takes it for exclusive use: its lock first, then the tty's exclusive mode, so a refusal
// leaves another holder's device exactly as it was. -1 when the path cannot be opened, is not
// a terminal device (a regular file, a block device, a FIFO, /dev/null), is locked by another
// opener, or is already in exclusive mode (which root would otherwise share).
int OpenExclusiveTerminal(const std::string& path);

// Clears the exclusive mode of a descriptor from OpenExclusiveTerminal and closes it. The
// mode lives on the tty, not on the descriptor, so the next opener of a tty that stays open
// elsewhere would be refused without this.
void CloseExclusiveTerminal(int fd);

}  // namespace serial
