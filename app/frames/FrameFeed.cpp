#include "app/frames/FrameFeed.h"

#include <algorithm>

namespace frames {

void CFrameFeed::Flush(std::int64_t nowMonoNs)
{
    m_nFlushedNs = nowMonoNs;
    m_log.Flush(nowMonoNs);
    Forward();
    m_poll.Tick(nowMonoNs);
}

void CFrameFeed::Clear()
{
    m_log.Clear();
    m_poll.Clear();
    // Numbering starts again with the log: a mark left at 500 would hold back the new frames 1 to
    // 500.
    m_nForwarded = 0;
}

void CFrameFeed::Forward()
{
    const auto& frames = m_log.Frames();
    if (frames.empty())
        return;
    const std::uint64_t first = frames.front().index;
    // More frames closed since the last call than the log keeps: those it dropped at once never
    // reach the poll log, which drops what it holds, so that the frames it gets follow on.
    if (first > m_nForwarded + 1)
        m_poll.Trim(first);
    for (std::uint64_t index = std::max(first, m_nForwarded + 1); index <= frames.back().index; ++index)
        m_poll.Add(frames[std::size_t(index - first)]);
    m_nForwarded = frames.back().index;
    m_poll.Trim(first);
}

void CFrameFeed::SetLineCounts(const std::optional<serial::CLineCounts>& counts)
{
    const std::uint32_t overruns = counts ? counts->m_nOverrun : 0;
    // Fewer than at the last look: the port was opened again since, and counts from there.
    m_log.AddOverruns(overruns >= m_nOverrunsSeen ? overruns - m_nOverrunsSeen : overruns);
    m_nOverrunsSeen = overruns;
    m_lineCounts = counts;
}

void CFrameFeed::SetLine(const linelog::CLineFormat& line, std::int64_t adapterLatencyNs)
{
    m_line = line;
    m_nLatencyNs = adapterLatencyNs;
    Apply();
}

void CFrameFeed::SetUserGap(std::int64_t ns)
{
    m_nUserGapNs = ns > 0 ? ns : 0;
    Apply();
}

void CFrameFeed::SetTerminator(int byte)
{
    m_rules.terminator = byte;
    Apply();
}

void CFrameFeed::SetProtocol(linelog::EProtocol protocol)
{
    m_rules.protocol = protocol;
    Apply();
}

void CFrameFeed::Apply()
{
    m_rules.gap = linelog::DefaultGap(m_line, m_nLatencyNs, m_nUserGapNs);
    m_log.SetRules(m_rules);
}

linelog::CLineFormat LineFormatOf(int baud, int byteSize, int parity, int stopBits)
{
    constexpr double kStopBits[] = {1, 1.5, 2};
    const int stop = stopBits >= 0 && stopBits <= 2 ? stopBits : 0;
    return {baud, byteSize, parity != 0, kStopBits[stop]};
}

}  // namespace frames
