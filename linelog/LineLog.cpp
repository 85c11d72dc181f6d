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
    if (chunk.direction == linedata::EDirection::kReceived) return AddReceived(chunk);
    if (m_open) Close(false);
    Start(linedata::EDirection::kSent, chunk.first);
    m_open->bytes = chunk.bytes;
    m_open->last = chunk.last;
    Close(false);
}

void CLineLog::AddReceived(const linedata::CChunk& chunk)
{
    Flush(chunk.first.monoNs);
    auto mark = chunk.marks.begin();
    for (std::size_t i = 0; i < chunk.bytes.size(); ++i) {
        const std::uint8_t byte = chunk.bytes[i];
        if (!m_open) Start(linedata::EDirection::kReceived, chunk.first);
        bool isBreak = false;
        if (mark != chunk.marks.end() && mark->offset == i) {
            m_open->marks.push_back({std::uint32_t(m_open->bytes.size()), mark->kind});
            isBreak = mark->kind == linedata::EMarkKind::kBreak;
            ++mark;
        }
        m_open->bytes.push_back(byte);
        m_open->last = chunk.last;
        if (isBreak || m_rules.terminator == byte) {
            Close(false);
        } else if (m_open->bytes.size() >= m_rules.maxBytes) {
            Close(true);
        }
    }
}

void CLineLog::Flush(std::int64_t nowMonoNs)
{
    if (m_open && nowMonoNs - m_open->last.monoNs > m_rules.gap.ns) Close(false);
}

void CLineLog::Start(linedata::EDirection direction, const linedata::CStamp& first)
{
    m_open.emplace();
    m_open->index = m_nAdded + 1;
    m_open->direction = direction;
    m_open->first = first;
}

void CLineLog::Close(bool cut)
{
    m_open->cut = cut;
    Check(*m_open);
    // Grown byte by byte, a frame may hold up to twice its bytes: the bound would not hold.
    m_open->bytes.shrink_to_fit();
    m_open->marks.shrink_to_fit();
    m_nKeptBytes += m_open->bytes.size();
    m_frames.push_back(std::move(*m_open));
    m_open.reset();
    ++m_nAdded;
    while (m_frames.size() > m_nKeep || (m_nKeptBytes > m_nKeepBytes && m_frames.size() > 1)) {
        m_nKeptBytes -= m_frames.front().bytes.size();
        m_frames.pop_front();
        ++m_nDropped;
    }
}

void CLineLog::Check(CFrame& frame)
{
    CheckFrame(frame, m_rules.protocol);
    if (m_rules.protocol != EProtocol::kAutomatic) return;
    if (frame.verdict == EVerdict::kOk) {
        m_lastHeld = frame.check == ECheck::kHostLink ? EProtocol::kHostLink : EProtocol::kModbusRtu;
    } else if (frame.check == ECheck::kNone && m_lastHeld != EProtocol::kNone) {
        CheckFrame(frame, m_lastHeld);
    }
}

void CLineLog::Clear()
{
    m_frames.clear();
    m_open.reset();
    m_nKeptBytes = 0;
    m_nDropped = 0;
    m_nAdded = 0;
    m_lastHeld = EProtocol::kNone;
}

}  // namespace linelog
