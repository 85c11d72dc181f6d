#pragma once
// What the frames of a polling run say: each frame's pairing and decoding, the statistics of
// the frames kept, and the values of one register over time. Fed with the line log's frames as
// they close, each following the one before unless a Trim to its own index came between;
// trimmed as the log drops its oldest.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "linelog/Frame.h"
#include "polling/FrameNote.h"
#include "polling/StatsCount.h"
#include "polling/HostLinkDecode.h"
#include "polling/ModbusDecode.h"
#include "polling/Pairing.h"
#include "polling/PollStats.h"

namespace polling {

// The register to follow: MODBUS slave and register address, or Host Link unit and word.
struct CSeriesChoice {
    int slave = 1;
    int address = 0;
    bool bSigned = false;
};

struct CSeriesPoint {
    std::int64_t monoNs = 0;
    std::int64_t wallNs = 0;
    int value = 0;
};

class CPollLog {
public:
    void SetRules(const CPairRules& rules) { m_pairing.SetRules(rules); }
    const CPairRules& Rules() const { return m_pairing.Rules(); }

    void Add(const linelog::CFrame& frame);
    void Tick(std::int64_t nowMonoNs);
    // A request waits for its reply, and times out at a Tick.
    bool IsWaiting() const { return m_pairing.IsWaiting(); }
    void Trim(std::uint64_t firstIndex);
    void Clear();

    CPair PairOf(std::uint64_t index) const { return m_pairing.At(index); }
    // The oldest frame whose pairing was set or changed since the last call, 0 for none.
    std::uint64_t TakeChangedFrom() { return m_pairing.TakeChangedFrom(); }
    const CFrameNote* Note(std::uint64_t index) const;
    // Whether a frame of the log overlaps, and the median time from a lone request to the next
    // received frame (-1 for none): see Pairing.h.
    bool OverlapHeld() const { return m_pairing.OverlapHeld(); }
    std::int64_t MedianLeadNs() const { return m_pairing.MedianLeadNs(); }
    CPollStats Stats() const;
    // Changes with every change of the notes, marks or series, so that a view of them can skip
    // a refresh that would show the same.
    std::uint64_t Revision() const { return m_nRevision; }

    void Follow(const CSeriesChoice& choice);
    const std::deque<CSeriesPoint>& Series() const { return m_series; }

private:
    using Request = std::variant<std::monostate, CModbusPdu, CHostLinkPdu>;

    CFrameNote Decode(const linelog::CFrame& frame, const CPair& pair);
    // Counts the frames whose pairing has settled since the last call.
    void Settle();
    void AddPoint(const CFrameNote& note);

    CPairing m_pairing;
    std::deque<CFrameNote> m_notes;  // aligned with the pairing's frames
    std::map<std::uint64_t, Request> m_requests;  // the waiting requests' decodings, by index
    CSeriesChoice m_choice;
    std::deque<CSeriesPoint> m_series;
    std::uint64_t m_nRevision = 0;
    CStatsCount m_count;              // the frames before m_nCountedTo
    std::uint64_t m_nCountedTo = 0;
};

}  // namespace polling
