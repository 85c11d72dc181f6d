#pragma once
// While the line is recorded the line reader takes what arrives at once. On a busy line, where
// bytes come more often than a wake is worth (each costs tens of microseconds), it then lets the
// driver gather for a while before each further read: one wake for many arrivals. Bytes that
// come within a window are stamped when it ends, up to the window late, so a window stays well
// under half the frame gap:
// - a frame that follows a silence of at least the gap is read the moment it comes: the window
//   running when the silence began, and the one after it that finds nothing, end before;
// - a silence is measured at most a window shorter or longer than it was, so one of twice the
//   gap still splits the frames, and one under half the gap still does not.
// Pure, so the rule is tested on plain numbers.
#include "serial/LineSettings.h"

#include <chrono>

namespace serial {

// At most this many bytes may gather in a window, at the rate the line brings them: the tty
// layer holds 4 KiB for a reader, and a pty or a USB adapter ignores the configured rate.
constexpr unsigned kGatherBytes = 1024;
// Shorter windows save next to nothing; longer ones keep the receive view waiting.
constexpr std::chrono::milliseconds kShortestGather{4};
constexpr std::chrono::milliseconds kLongestGather{40};

// The window after a read of `got` bytes, `since` after the read before it, for a frame gap of
// `gap`; 0 for none. Two fifths of the gap, at most kLongestGather, and no longer than
// kGatherBytes take at the faster of the line's rate and the rate they came at. None when that
// is below kShortestGather, or, unless the read ended a window (`afterWindow`), when it is
// shorter than the time since the read before: bytes then come too seldom to gather.
std::chrono::nanoseconds GatherWindow(std::chrono::nanoseconds gap, unsigned got,
                                      std::chrono::nanoseconds since, bool afterWindow,
                                      const CLineConfig& line);

}  // namespace serial
