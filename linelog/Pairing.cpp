/*
 * Walks the frames once in order, remembering the single request still open, and marks each frame
 * by how it relates to that request. A sent frame replaces the open request, and a received one is
 * taken as its echo, its reply, or a frame too late to be either. Marks on the request are written
 * back to its earlier slot, so a first mark of Waiting may change later in the walk.
 */
#include "linelog/Pairing.h"

#include <optional>

namespace linelog {
namespace {

// The request whose reply is still to come, while there is one.
struct Open {
    std::size_t request = 0;
    bool bEchoSeen = false;
};

// Accepts one echo per request. The window runs from the request's last byte, so a copy that
// starts while the request is still going out passes too.
bool IsEcho(const Frame& request, const Frame& received, const Open& open, const PairRules& rules)
{
    return !open.bEchoSeen && received.bytes == request.bytes &&
           received.first.monoNs <= request.last.monoNs + rules.echoWindowNs;
}

void Answer(std::vector<Pair>& pairs, const std::deque<Frame>& frames, std::size_t request,
            std::size_t reply)
{
    const std::int64_t ns = frames[reply].first.monoNs - frames[request].last.monoNs;
    pairs[request] = {PairMark::Answered, frames[reply].index, ns};
    pairs[reply] = {PairMark::Reply, frames[request].index, ns};
}

}  // namespace

std::vector<Pair> PairFrames(const std::deque<Frame>& frames, const PairRules& rules,
                             std::int64_t nowMonoNs)
{
    std::vector<Pair> pairs(frames.size());
    std::optional<Open> open;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Frame& frame = frames[i];
        if (frame.direction == Direction::Sent) {
            if (open)
                pairs[open->request].mark = PairMark::TimedOut;
            open = Open{i};
            pairs[i].mark = PairMark::Waiting;
            continue;
        }
        if (!open) {
            pairs[i].mark = PairMark::Unexpected;
            continue;
        }
        const Frame& request = frames[open->request];
        // Tested before the reply, since an echo also falls within the time-out and would
        // otherwise end the exchange. A second identical frame counts as the reply, which suits
        // MODBUS single writes, whose replies repeat the request.
        if (IsEcho(request, frame, *open, rules)) {
            pairs[i] = {PairMark::Echo, request.index, -1};
            open->bEchoSeen = true;
        } else if (frame.first.monoNs - request.last.monoNs <= rules.timeoutNs) {
            Answer(pairs, frames, open->request, i);
            open.reset();
        } else {
            // With a time-out of 1 s, a frame starting 1.2 s after the request ends the wait
            // without answering it.
            pairs[open->request].mark = PairMark::TimedOut;
            pairs[i].mark = PairMark::Unexpected;
            open.reset();
        }
    }
    if (open && nowMonoNs - frames[open->request].last.monoNs > rules.timeoutNs)
        pairs[open->request].mark = PairMark::TimedOut;
    return pairs;
}

const char* PairMarkText(PairMark mark)
{
    switch (mark) {
    case PairMark::Answered: return "已应答";
    case PairMark::TimedOut: return "超时";
    case PairMark::Waiting: return "等待";
    case PairMark::Reply: return "应答";
    case PairMark::Echo: return "回显";
    case PairMark::Unexpected: return "意外";
    case PairMark::None: break;
    }
    return "";
}

}  // namespace linelog
