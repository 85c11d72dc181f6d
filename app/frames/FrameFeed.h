#pragma once
// The line log as the main window keeps it: the port's stamped chunks go in, the frame rules
// are worked out from the port's settings and what the user chose. It runs whether the frame
// window is shown or not, so that the window shows the line from the port's opening on.
#include <cstdint>

#include "linelog/LineLog.h"
#include "polling/PollLog.h"
#include "serial/LineCounts.h"

#include <optional>

namespace frames {

class CFrameFeed {
public:
    CFrameFeed() { Apply(); }

    // Adds a chunk to the log; the frames it closes reach the pairing at the next Flush.
    void Add(const linedata::CChunk& chunk) { m_log.Add(chunk); }
    // Closes the open received frame once the line has been silent longer than the gap, hands
    // the frames closed since the last call to the pairing, and times out a request whose
    // reply has not come.
    void Flush(std::int64_t nowMonoNs);
    // Flush again at the moment of the last Flush, which followed a take of the line: what the
    // line brought since and is not yet taken is not mistaken for its silence.
    void Reflush() { Flush(m_nFlushedNs); }
    // Nothing waits for time to pass: no received frame is open, no request waits for its reply.
    bool IsSettled() const { return !m_log.Open() && !m_poll.IsWaiting(); }
    // Empties the log and its pairing.
    void Clear();

    // The line the default gap is worked out for, and the latency of its adapter (0: none).
    void SetLine(const linelog::CLineFormat& line, std::int64_t adapterLatencyNs);
    // A gap of the user's; 0 goes back to the default.
    void SetUserGap(std::int64_t ns);
    // A byte that ends a received frame; -1 for none.
    void SetTerminator(int byte);
    void SetProtocol(linelog::EProtocol protocol);

    std::int64_t UserGapNs() const { return m_nUserGapNs; }
    // The received bytes the receive view lost, as the port counts them: they came while its
    // queue was full, a paused view's, and are in the log all the same.
    void SetViewDropped(std::uint64_t bytes) { m_nViewDropped = bytes; }
    std::uint64_t ViewDropped() const { return m_nViewDropped; }
    // The driver's counts of line faults since the port opened, at a look after a take of the
    // line; none where it keeps none. A rise of the overruns goes to the log as a note after
    // the frames closed so far: the driver does not say where in the line they fell. The
    // buffer overruns do not: the tty layer counts those byte by byte, not as events, and
    // they stay a count of the status line's.
    void SetLineCounts(const std::optional<serial::CLineCounts>& counts);
    const std::optional<serial::CLineCounts>& LineCounts() const { return m_lineCounts; }
    const linelog::CLineLog& Log() const { return m_log; }
    // The frames' pairing, decoding and statistics, following the log.
    const polling::CPollLog& Poll() const { return m_poll; }
    polling::CPollLog& Poll() { return m_poll; }

private:
    void Apply();
    // Hands the frames closed since the last call to the poll log.
    void Forward();

    linelog::CLineLog m_log;
    linelog::CLineFormat m_line;
    std::int64_t m_nLatencyNs = 0;
    std::int64_t m_nUserGapNs = 0;
    linelog::CFrameRules m_rules;
    polling::CPollLog m_poll;
    std::uint64_t m_nForwarded = 0;  // the index of the last frame the poll log has
    std::int64_t m_nFlushedNs = 0;
    std::uint64_t m_nViewDropped = 0;
    std::optional<serial::CLineCounts> m_lineCounts;
    std::uint32_t m_nOverrunsSeen = 0;  // since the port opened, at the last look
};

// The line format of the port's settings codes: data bits, parity code (0 none), stop-bit
// code (0 one, 1 one and a half, 2 two).
linelog::CLineFormat LineFormatOf(int baud, int byteSize, int parity, int stopBits);

}  // namespace frames
