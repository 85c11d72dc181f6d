#pragma once
// What the frames of a polling run say: each frame's pairing and decoding, the statistics of
// the frames kept, and the values of one register over time. Fed with the line log's frames as
// they close; trimmed as the log drops its oldest.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "linelog/Frame.h"
#include "polling/HostLinkDecode.h"
#include "polling/ModbusDecode.h"
#include "polling/Pairing.h"
#include "polling/PollStats.h"

namespace polling {

struct FrameNote {
    linelog::Direction direction = linelog::Direction::Received;
    linelog::Verdict verdict = linelog::Verdict::None;
    linelog::Stamp first;
    int slave = -1;
    bool bException = false;
    bool bMismatched = false;  // a reply from another slave, or to another function
    int address = -1;          // read replies: the register or word of registers[0]
    std::vector<std::uint16_t> registers;
    std::string text;          // empty for a frame of no protocol
};

// The register to follow: MODBUS slave and register address, or Host Link unit and word.
struct SeriesChoice {
    int slave = 1;
    int address = 0;
    bool bSigned = false;
};

struct SeriesPoint {
    std::int64_t monoNs = 0;
    std::int64_t wallNs = 0;
    int value = 0;
};

class CPollLog {
public:
    void SetRules(const PairRules& rules) { m_pairing.SetRules(rules); }
    const PairRules& Rules() const { return m_pairing.Rules(); }

    void Add(const linelog::Frame& frame);
    void Tick(std::int64_t nowMonoNs) { m_nRevision += m_pairing.Tick(nowMonoNs); }
    void Trim(std::uint64_t firstIndex);
    void Clear();

    Pair PairOf(std::uint64_t index) const { return m_pairing.At(index); }
    // The oldest frame whose pairing was set or changed since the last call, 0 for none.
    std::uint64_t TakeChangedFrom() { return m_pairing.TakeChangedFrom(); }
    const FrameNote* Note(std::uint64_t index) const;
    PollStats Stats() const;
    // Changes with every change of the notes, marks or series, so that a view of them can skip
    // a refresh that would show the same.
    std::uint64_t Revision() const { return m_nRevision; }

    void Follow(const SeriesChoice& choice);
    const SeriesChoice& Followed() const { return m_choice; }
    const std::deque<SeriesPoint>& Series() const { return m_series; }

private:
    using Request = std::variant<std::monostate, ModbusPdu, HostLinkPdu>;

    FrameNote Decode(const linelog::Frame& frame, const Pair& pair);
    void AddPoint(const FrameNote& note);

    CPairing m_pairing;
    std::deque<FrameNote> m_notes;  // aligned with the pairing's frames
    Request m_request;              // the last request's decoding
    std::uint64_t m_nRequest = 0;   // and its index
    SeriesChoice m_choice;
    std::deque<SeriesPoint> m_series;
    std::uint64_t m_nRevision = 0;
};

}  // namespace polling
