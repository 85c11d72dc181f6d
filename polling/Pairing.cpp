#include "polling/Pairing.h"

#include <algorithm>
#include <array>
#include <utility>

namespace polling {
namespace {

using linelog::Direction;
using linelog::Frame;

// MODBUS functions whose normal reply is the request itself: write single coil, write single
// register, diagnostics.
bool ReplyMayRepeat(const Frame& request)
{
    constexpr std::array<std::uint8_t, 3> kRepeating{0x05, 0x06, 0x08};
    if (request.check != linelog::Check::ModbusRtu || request.bytes.size() < 2)
        return false;
    for (const std::uint8_t function : kRepeating)
        if (request.bytes[1] == function)
            return true;
    return false;
}

}  // namespace

Pair& CPairing::Mark(std::uint64_t index)
{
    m_nChangedFrom = m_nChangedFrom == 0 ? index : std::min(m_nChangedFrom, index);
    return m_pairs[index - m_nFirst];
}

std::uint64_t CPairing::TakeChangedFrom()
{
    return std::exchange(m_nChangedFrom, 0);
}

Pair CPairing::At(std::uint64_t index) const
{
    if (index < m_nFirst || index - m_nFirst >= m_pairs.size())
        return {};
    return m_pairs[index - m_nFirst];
}

void CPairing::Add(const Frame& frame)
{
    if (m_pairs.empty())
        m_nFirst = frame.index;
    m_pairs.emplace_back();
    if (frame.direction == Direction::Received) {
        AddReceived(frame);
        return;
    }
    Close();
    Mark(frame.index).mark = PairMark::Waiting;
    m_open = Open{frame.index, frame.last.monoNs, frame.bytes, ReplyMayRepeat(frame)};
}

void CPairing::AddReceived(const Frame& frame)
{
    Pair& pair = Mark(frame.index);
    if (m_open && frame.first.monoNs - m_open->drainedNs > m_rules.timeoutNs)
        Close();
    if (!m_open) {
        pair.mark = PairMark::Unexpected;
        return;
    }
    if (m_open->candidate != 0) {
        Mark(m_open->candidate) = {PairMark::Echo, m_open->request, -1};
        Answer(frame.index, frame.first.monoNs);
        m_open.reset();
        return;
    }
    if (!m_open->bEchoSeen && frame.bytes == m_open->bytes) {
        if (m_open->bReplyMayRepeat) {
            Answer(frame.index, frame.first.monoNs);
            m_open->candidate = frame.index;
        } else {
            pair = {PairMark::Echo, m_open->request, -1};
            m_open->bEchoSeen = true;
        }
        return;
    }
    Answer(frame.index, frame.first.monoNs);
    m_open.reset();
}

void CPairing::Answer(std::uint64_t reply, std::int64_t replyFirstNs)
{
    const std::int64_t ns = std::max<std::int64_t>(0, replyFirstNs - m_open->drainedNs);
    Mark(m_open->request) = {PairMark::Answered, reply, ns};
    Mark(reply) = {PairMark::Reply, m_open->request, ns};
}

// Ends the open exchange as it stands: a candidate stays the reply, no reply is a time-out.
void CPairing::Close()
{
    if (m_open && m_open->candidate == 0)
        Mark(m_open->request).mark = PairMark::TimedOut;
    m_open.reset();
}

bool CPairing::Tick(std::int64_t nowMonoNs)
{
    if (!m_open || nowMonoNs - m_open->drainedNs <= m_rules.timeoutNs)
        return false;
    Close();
    return true;
}

void CPairing::Trim(std::uint64_t firstIndex)
{
    while (!m_pairs.empty() && m_nFirst < firstIndex) {
        m_pairs.pop_front();
        ++m_nFirst;
    }
    if (m_open && m_open->request < m_nFirst)
        m_open.reset();
}

void CPairing::Clear()
{
    m_nChangedFrom = 0;
    m_pairs.clear();
    m_nFirst = 0;
    m_open.reset();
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

}  // namespace polling
