#pragma once
// Pairs each request (a sent frame) with its reply (the received frame that follows it), as
// the frames close, in their order.
//
//   sent A, received B within the time-out          --> A answered by B, B the reply of A
//   sent A, nothing within the time-out             --> A timed out ("超时")
//   sent A, sent C before any reply                 --> A timed out, C waits
//   sent A, received A's bytes, received B          --> the first is the line's echo, B the reply
//   received B with no request waiting              --> B unexpected
//
// A frame equal to its request is the echo of a two-wire line, unless the request is one whose
// reply repeats it (MODBUS 05, 06 and 08): then it stands as the reply until another frame
// comes within the time-out, which makes it the echo. No time window decides it: a controller
// gives the echo back only once it has seen the whole request, which is a frame gap or more.
//
// The response time runs from the moment the request's last byte left the port (its drain
// stamp) to the reply's first byte. A reply cannot begin before its request has left, so a
// reply read before the drain stamp (taken by the writing thread once it ran again, later
// than the reader's stamp of a fast reply) has a response time of 0, never a negative one.
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "linelog/Frame.h"

namespace polling {

enum class PairMark {
    None,        // not yet paired
    Answered,    // sent: its reply came
    TimedOut,    // sent: no reply within the time-out, or another request went out first
    Waiting,     // sent: no reply yet, the time-out still runs
    Reply,       // received: the reply of the request before it
    Echo,        // received: the request's own bytes, given back by a two-wire line
    Unexpected,  // received: no request was waiting for it
};

struct Pair {
    PairMark mark = PairMark::None;
    std::uint64_t partner = 0;     // the index of the other frame of the exchange, 0 for none
    std::int64_t responseNs = -1;  // request and reply both carry it; -1 without a reply
};

struct PairRules {
    std::int64_t timeoutNs = 1'000'000'000;
};

class CPairing {
public:
    void SetRules(const PairRules& rules) { m_rules = rules; }
    const PairRules& Rules() const { return m_rules; }

    // The next closed frame; its index follows the one before (while none is held, any index).
    void Add(const linelog::Frame& frame);
    // Times out the waiting request once the line has been quiet past the time-out; true when
    // it did.
    bool Tick(std::int64_t nowMonoNs);
    // Forgets the marks of frames before `firstIndex`, as the log drops its oldest.
    void Trim(std::uint64_t firstIndex);
    void Clear();

    // The mark of frame `index`; a default Pair for a frame not held.
    Pair At(std::uint64_t index) const;
    // The oldest frame whose mark was set or changed since the last call, 0 for none.
    std::uint64_t TakeChangedFrom();
    std::uint64_t FirstIndex() const { return m_nFirst; }
    // The first frame whose pairing may still change: the open exchange's request, else the
    // frame after the last.
    std::uint64_t OpenFrom() const { return m_open ? m_open->request : m_nFirst + m_pairs.size(); }
    std::size_t Count() const { return m_pairs.size(); }
    // A request waits for its reply.
    bool IsWaiting() const { return m_open.has_value(); }

private:
    struct Open {
        std::uint64_t request = 0;
        std::int64_t drainedNs = 0;
        std::vector<std::uint8_t> bytes;
        bool bReplyMayRepeat = false;  // its reply can carry the request's own bytes
        bool bEchoSeen = false;
        std::uint64_t candidate = 0;  // an equal frame standing as the reply for now
    };

    Pair& Mark(std::uint64_t index);
    void AddReceived(const linelog::Frame& frame);
    void Answer(std::uint64_t reply, std::int64_t replyFirstNs);
    void Close();

    PairRules m_rules;
    std::deque<Pair> m_pairs;
    std::uint64_t m_nFirst = 0;
    std::optional<Open> m_open;
    std::uint64_t m_nChangedFrom = 0;
};

// The text of a mark as the frame window and the export show it; empty for None.
const char* PairMarkText(PairMark mark);

}  // namespace polling
