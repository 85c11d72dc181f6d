#pragma once
// Pairs each request (a sent frame) with its reply (the received frame that follows it).
//
//   sent A, received B within the time-out          --> A answered by B, B the reply of A
//   sent A, nothing within the time-out             --> A timed out ("超时")
//   sent A, sent C before any reply                 --> A timed out, C waits
//   sent A, received A's bytes at once, received B  --> the first is the line's echo, B the reply
//   received B with no request waiting              --> B unexpected
//
// The response time runs from the moment the request's last byte left the port (its drain
// stamp) to the reply's first byte.
#include <cstdint>
#include <deque>
#include <vector>

#include "linelog/Frame.h"

namespace linelog {

enum class PairMark {
    None,        // a frame of no request/reply exchange (nothing is marked before pairing)
    Answered,    // sent: its reply came
    TimedOut,    // sent: no reply within the time-out, or another request went out first
    Waiting,     // sent: no reply yet, the time-out still runs
    Reply,       // received: the reply of the request before it
    Echo,        // received: the request's own bytes, given back by a two-wire line
    Unexpected,  // received: no request was waiting for it
};

struct Pair {
    PairMark mark = PairMark::None;
    std::uint64_t partner = 0;    // the index of the other frame of the exchange, 0 for none
    std::int64_t responseNs = -1; // request and reply both carry it; -1 without a reply
};

struct PairRules {
    std::int64_t timeoutNs = 1'000'000'000;
    // An echo starts while the request is still going out; what the stamps can tell of
    // "at once" is bounded by how late the driver hands bytes over (an adapter's latency timer).
    std::int64_t echoWindowNs = 1'000'000;
};

// One mark per frame of `frames`, in the same order. `nowMonoNs` decides whether the last
// request still waits or has timed out.
std::vector<Pair> PairFrames(const std::deque<Frame>& frames, const PairRules& rules,
                             std::int64_t nowMonoNs);

// The text of a mark as the frame window and the export show it; empty for None.
const char* PairMarkText(PairMark mark);

}  // namespace linelog
