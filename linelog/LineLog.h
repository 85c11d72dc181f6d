#pragma once
// The line log: stamped reads and writes made into frames. A sent chunk is one frame; received
// bytes make a frame until the line is silent longer than the gap, the frame reaches maxBytes
// (then it is marked cut), a break comes (its 00 byte ends the frame) or, when one is set, the
// terminator byte arrives (it ends the frame). The chunks' marks go with their bytes.
// Each frame is checked as it closes. Single-threaded: the caller feeds it in time order.
//
//   gap 4 ms: read "01 03" at 0 ms, read "02 00" at 3 ms, read "05" at 8 ms
//     --> frame "01 03 02 00" (closed by the silence from 3 ms to 8 ms), "05" still open
//
// The chunks of the two-port tap, both ways on one clock, are all reads: each way has a frame
// of its own open, split by its own silences, and neither closes the other's. A frame takes its
// number when it closes, so the frames stay numbered in the order they are kept.
//
// Between the frames the log keeps notes of what the driver counted and no byte carries: an
// overrun seen at a look at the driver's counts goes after the frames closed by then.
#include "linelog/Frame.h"
#include "linelog/FrameGap.h"
#include "linelog/LineNote.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace linelog {

struct CFrameRules {
    CGap gap;
    int terminator = -1;  // a byte value 0-255 that ends a received frame; -1 for none
    std::size_t maxBytes = 4096;
    EProtocol protocol = EProtocol::kAutomatic;
};

class CLineLog {
public:
    static constexpr std::size_t kKeep = 100000;
    // The frame bytes kept. The log goes on recording while nobody looks at it, so this is what
    // a line of large frames costs every user: with kKeep frames of 335 bytes, both bounds at
    // once, the log holds about 42 MiB in all; kKeep frames of 4,096 bytes would be 400 MiB.
    static constexpr std::size_t kKeepBytes = 32 * 1024 * 1024;

    // Keeps at most `keep` closed frames and `keepBytes` of their bytes, whichever bound comes
    // first, dropping the oldest; the newest frame stays, however large.
    explicit CLineLog(std::size_t keep = kKeep, std::size_t keepBytes = kKeepBytes);

    // Rules apply to the bytes and frames that come after; the open frame stays open.
    void SetRules(const CFrameRules& rules);
    const CFrameRules& Rules() const { return m_rules; }

    // A sent chunk closes any open received frame first. A chunk without bytes adds nothing.
    void Add(const linedata::CChunk& chunk);
    // Closes the open received frame once the line has been silent longer than the gap.
    void Flush(std::int64_t nowMonoNs);
    // The driver counted `overruns` more overrun events: noted after the frames closed so far,
    // added to a note already there.
    void AddOverruns(std::uint32_t overruns);

    const std::deque<CFrame>& Frames() const { return m_frames; }
    // In line order. A note goes with the frame after it, when the bounds drop that one; the
    // notes do not count towards the bounds.
    const std::deque<CLineNote>& Notes() const { return m_notes; }
    // The open frame that began first; none when none is open.
    const CFrame* Open() const;
    // Frames dropped to keep the bounds, and frames closed, both since the last Clear.
    std::uint64_t Dropped() const { return m_nDropped; }
    std::uint64_t Added() const { return m_nAdded; }
    // The bytes of the closed frames kept.
    std::size_t KeptBytes() const { return m_nKeptBytes; }
    // Moves with every change of the frames, the open one included: a view skips a refresh by it.
    std::uint64_t Revision() const { return m_nRevision; }
    void Clear();

private:
    void AddReceived(const linedata::CChunk& chunk);
    void Start(std::optional<CFrame>& open, const linedata::CChunk& chunk);
    void Close(std::optional<CFrame>& open, bool cut);
    void Check(CFrame& frame);

    std::size_t m_nKeep;
    std::size_t m_nKeepBytes;
    std::size_t m_nKeptBytes = 0;
    CFrameRules m_rules;
    std::deque<CFrame> m_frames;
    std::deque<CLineNote> m_notes;
    // The port's received frame, or the tap's A to B frame; the tap's B to A frame.
    std::optional<CFrame> m_open[2];
    std::uint64_t m_nDropped = 0;
    std::uint64_t m_nAdded = 0;
    std::uint64_t m_nRevision = 0;
    // Under Automatic, the protocol that held last: a frame that fits neither is judged by it,
    // so a wrong CRC on a MODBUS line stands out instead of passing as unchecked.
    EProtocol m_lastHeld = EProtocol::kNone;
};

}  // namespace linelog
