#pragma once
// Pairs each request (a sent frame) with its reply (a received frame that follows it), as the
// frames close, in their order. A request waits for its reply until its time-out, also while
// later requests go out; a reply answers one of the requests waiting when it comes.
//
//   sent A, received B within the time-out          --> A answered by B, B the reply of A
//   sent A, nothing within the time-out             --> A timed out ("超时")
//   sent A, sent C, received B that fits A only     --> A answered by B, C waits
//   sent A, sent A again, received B that fits both --> all three overlap ("重叠"), no time
//   sent A, received A's bytes, received B          --> the first is the line's echo, B the reply
//   received B with no request waiting              --> B unexpected
//
// Which requests a reply fits, the protocol tells (see ReplyFit.h): identical requests, or
// requests of no protocol, it cannot tell apart. A reply that fits more than one waiting request
// could be the reply of any: it gets no response time, and it and they are marked as
// overlapping. An overlapping request keeps waiting till its time-out, as it may be unanswered
// still, but a reply it fits then overlaps as well: whether it was answered is not known. A
// reply that fits none of several waiting requests overlaps with them all; one that fits no
// single waiting request is its reply all the same, with another slave or function than asked.
//
// A frame equal to the newest request is the echo of a two-wire line, unless the request is one
// whose reply repeats it (MODBUS 05, 06 and 08): then it stands as the reply until another frame
// comes within the time-out, which makes it the echo, or until the next request. No time window
// decides it: a controller gives the echo back only once it has seen the whole request, which
// is a frame gap or more.
//
// The response time runs from the moment the request's last byte left the port (its drain
// stamp) to the reply's first byte. A reply cannot begin before its request has left, so a
// reply read before the drain stamp (taken by the writing thread once it ran again, later
// than the reader's stamp of a fast reply) has a response time of 0, never a negative one.
//
// A master's request (one whose frame carries the master's time-out) waits as long as the master
// waits, whatever the time-out of the pairing; and since the master sends it only once the
// exchange before it is over, no request before it waits any longer: those not answered by
// then timed out, as the master counted them.
//
// Beside the pairing, the time from a request sent while none waited to the next received frame
// other than its echo: what the line takes to answer, which tells a user whose requests overlap
// how long an interval to choose.
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "linelog/Frame.h"
#include "polling/ReplyFit.h"

namespace polling {

enum class EPairMark {
    kNone,        // not yet paired
    kAnswered,    // sent: its reply came
    kTimedOut,    // sent: no reply within the time-out, or another request went out first
    kWaiting,     // sent: no reply yet, the time-out still runs
    kReply,       // received: the reply of the request before it
    kEcho,        // received: the request's own bytes, given back by a two-wire line
    kUnexpected,  // received: no request was waiting for it
    kOverlap,     // sent: a reply came that may be its own or another's; received: such a reply
};

struct CPair {
    EPairMark mark = EPairMark::kNone;
    // The index of the other frame of the exchange, 0 for none. An overlapping reply names the
    // newest request it may answer where all of them are alike, for its decoding to be read
    // with; an overlapping request names none.
    std::uint64_t partner = 0;
    std::int64_t responseNs = -1;  // request and reply both carry it; -1 without a reply
};

struct CPairRules {
    std::int64_t timeoutNs = 1'000'000'000;
};

class CPairing {
public:
    void SetRules(const CPairRules& rules) { m_rules = rules; }
    const CPairRules& Rules() const { return m_rules; }

    // The next closed frame; its index follows the one before (while none is held, any index).
    void Add(const linelog::CFrame& frame);
    // Times out the requests that waited past the time-out by `nowMonoNs`; true when one did.
    bool Tick(std::int64_t nowMonoNs);
    // Forgets the marks of frames before `firstIndex`, as the log drops its oldest.
    void Trim(std::uint64_t firstIndex);
    void Clear();

    // The mark of frame `index`; a default Pair for a frame not held.
    CPair At(std::uint64_t index) const;
    // The oldest frame whose mark was set or changed since the last call, 0 for none.
    std::uint64_t TakeChangedFrom();
    std::uint64_t FirstIndex() const { return m_nFirst; }
    // The first frame whose pairing may still change: the oldest waiting request, else the
    // frame after the last.
    std::uint64_t OpenFrom() const;
    std::size_t Count() const { return m_pairs.size(); }
    // A request waits for its reply, or for its time-out.
    bool IsWaiting() const { return !m_waiting.empty(); }

    // A frame marked as overlapping is among the frames held.
    bool OverlapHeld() const { return m_nLastOverlap != 0 && m_nLastOverlap >= m_nFirst; }
    // The median time from a request sent while none waited to the next received frame, over
    // the last such times since the pairing was cleared; -1 for none.
    std::int64_t MedianLeadNs() const;

private:
    struct CWaiting {
        std::uint64_t request = 0;
        std::int64_t drainedNs = 0;
        std::vector<std::uint8_t> bytes;
        CReplyKey key;
        bool bReplyMayRepeat = false;  // its reply can carry the request's own bytes
        bool bEchoSeen = false;
        bool bOverlap = false;        // a reply it fits may have been its own
        std::int64_t exchangeTimeoutNs = 0;  // a master's: how long it waits
        std::uint64_t candidate = 0;  // an equal frame standing as the reply for now
        std::int64_t candidateFirstNs = 0;
    };
    struct CLead {
        std::uint64_t request = 0;
        std::int64_t drainedNs = 0;
    };

    CPair& Mark(std::uint64_t index);
    void AddSent(const linelog::CFrame& frame);
    void AddReceived(const linelog::CFrame& frame);
    // The waiting requests `frame` may answer: those it fits, or all of them when it fits none.
    std::vector<std::size_t> Fitting(const linelog::CFrame& frame) const;
    void Answer(std::size_t waiting, std::uint64_t reply, std::int64_t replyFirstNs);
    void MarkOverlap(const std::vector<std::size_t>& waiting, std::uint64_t reply);
    // Ends waiting request `at` as it stands: a candidate stays the reply, no reply is a time-out.
    void Settle(std::size_t at);
    bool Expire(std::int64_t nowMonoNs);
    // Ends the wait of every request, as the master's next request does.
    void SettleAll();
    void TakeLead(std::uint64_t reply, std::int64_t replyFirstNs);

    CPairRules m_rules;
    std::deque<CPair> m_pairs;
    std::uint64_t m_nFirst = 0;
    std::deque<CWaiting> m_waiting;  // in the order sent
    std::optional<CLead> m_lead;     // a request sent while none waited, till a frame comes
    std::deque<std::int64_t> m_leadNs;
    std::uint64_t m_nLastOverlap = 0;
    std::uint64_t m_nChangedFrom = 0;
};

// The text of a mark as the frame window and the export show it; empty for None.
const char* PairMarkText(EPairMark mark);

}  // namespace polling
