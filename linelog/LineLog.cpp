/*
 * Splits stamped chunks into frames, checks each one as it closes and keeps the newest within two
 * bounds. Received bytes gather in one of two open slots, while a sent chunk passes through the
 * first slot in a single call. Both routes end in Close, which numbers, checks and stores the
 * frame, then drops old ones. No timer runs here, so on a quiet line the last frame stays open
 * until the caller calls Flush.
 */
#include "linelog/LineLog.h"

#include "linelog/FrameCheck.h"

namespace linelog {

CLineLog::CLineLog(std::size_t keep, std::size_t keepBytes) : m_nKeep(keep), m_nKeepBytes(keepBytes) {}

void CLineLog::SetRules(const CFrameRules& rules)
{
    m_rules = rules;
}

void CLineLog::Add(const linedata::CChunk& chunk)
{
    if (chunk.bytes.empty()) return;
    ++m_nRevision;
    if (chunk.direction == linedata::EDirection::kReceived || chunk.path != linedata::EPath::kPort)
        return AddReceived(chunk);
    std::optional<CFrame>& open = m_open[0];
    if (open) Close(open, false);
    Start(open, chunk);
    open->bytes = chunk.bytes;
    open->last = chunk.last;
    Close(open, false);
}

void CLineLog::AddReceived(const linedata::CChunk& chunk)
{
    // Silence runs from the last stamp of the earlier chunk to the first of this one, so this
    // comes before any byte is added. A silence equal to the gap does not split.
    Flush(chunk.first.monoNs);
    std::optional<CFrame>& open = m_open[chunk.path == linedata::EPath::kBtoA ? 1 : 0];
    auto mark = chunk.marks.begin();
    for (std::size_t i = 0; i < chunk.bytes.size(); ++i) {
        const std::uint8_t byte = chunk.bytes[i];
        if (!open) Start(open, chunk);
        bool isBreak = false;
        if (mark != chunk.marks.end() && mark->offset == i) {
            // The offset is rebased from chunk to frame: if a frame ended at offset 2 of this
            // chunk, a mark at offset 4 becomes 1 in the next frame.
            open->marks.push_back({std::uint32_t(open->bytes.size()), mark->kind});
            isBreak = mark->kind == linedata::EMarkKind::kBreak;
            ++mark;
        }
        open->bytes.push_back(byte);
        open->last = chunk.last;
        // The ending byte is tested before the size, so a frame whose last allowed byte is the
        // terminator is not marked cut. A terminator of -1 equals no byte.
        if (isBreak || m_rules.terminator == byte) {
            Close(open, false);
        } else if (open->bytes.size() >= m_rules.maxBytes) {
            Close(open, true);
        }
    }
}

void CLineLog::AddOverruns(std::uint32_t overruns)
{
    if (overruns == 0) return;
    ++m_nRevision;
    if (!m_notes.empty() && m_notes.back().after == m_nAdded) {
        m_notes.back().overruns += overruns;
        return;
    }
    m_notes.push_back({m_nAdded, overruns});
}

const CFrame* CLineLog::Open() const
{
    const auto& [one, other] = m_open;
    if (one && other) return one->first.monoNs <= other->first.monoNs ? &*one : &*other;
    if (one) return &*one;
    return other ? &*other : nullptr;
}

void CLineLog::Flush(std::int64_t nowMonoNs)
{
    // The way that began first closes first, so that a request is kept before its reply.
    for (;;) {
        std::optional<CFrame>* due = nullptr;
        for (std::optional<CFrame>& open : m_open) {
            if (open && nowMonoNs - open->last.monoNs > m_rules.gap.ns &&
                (!due || open->first.monoNs < (*due)->first.monoNs))
                due = &open;
        }
        if (!due) return;
        Close(*due, false);
    }
}

void CLineLog::Start(std::optional<CFrame>& open, const linedata::CChunk& chunk)
{
    open.emplace();
    open->index = m_nAdded + 1;
    open->direction = chunk.direction;
    open->path = chunk.path;
    open->exchangeTimeoutNs = chunk.exchangeTimeoutNs;
    open->first = chunk.first;
}

void CLineLog::Close(std::optional<CFrame>& open, bool cut)
{
    // The number given at the start may be stale, as the other way's frame may have closed
    // meanwhile.
    open->index = m_nAdded + 1;
    open->cut = cut;
    Check(*open);
    // Grown byte by byte, a frame may hold up to twice its bytes: the bound would not hold.
    open->bytes.shrink_to_fit();
    open->marks.shrink_to_fit();
    m_nKeptBytes += open->bytes.size();
    m_frames.push_back(std::move(*open));
    // Moving out leaves the optional engaged, so without the reset the next byte would join the
    // moved-from frame.
    open.reset();
    ++m_nAdded;
    ++m_nRevision;
    while (m_frames.size() > m_nKeep || (m_nKeptBytes > m_nKeepBytes && m_frames.size() > 1)) {
        m_nKeptBytes -= m_frames.front().bytes.size();
        m_frames.pop_front();
        ++m_nDropped;
    }
    while (!m_notes.empty() && m_notes.front().after < m_nDropped) m_notes.pop_front();
}

void CLineLog::Check(CFrame& frame)
{
    CheckFrame(frame, m_rules.protocol);
    if (m_rules.protocol != EProtocol::kAutomatic) return;
    if (frame.verdict == EVerdict::kOk) {
        // Only a check that held changes the remembered protocol, so one bad frame does not switch
        // it.
        m_lastHeld = frame.check == ECheck::kHostLink ? EProtocol::kHostLink : EProtocol::kModbusRtu;
    } else if (frame.check == ECheck::kNone && m_lastHeld != EProtocol::kNone) {
        CheckFrame(frame, m_lastHeld);
    }
}

void CLineLog::Clear()
{
    m_frames.clear();
    m_notes.clear();
    for (std::optional<CFrame>& open : m_open) open.reset();
    m_nKeptBytes = 0;
    m_nDropped = 0;
    m_nAdded = 0;
    m_lastHeld = EProtocol::kNone;
    // The revision goes on counting instead of restarting, so a view that compares it sees the
    // change.
    ++m_nRevision;
}

}  // namespace linelog
