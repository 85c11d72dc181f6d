#include "polling/PollLog.h"

#include <span>

namespace polling {
namespace {

using linelog::Check;
using linedata::Direction;
using linelog::Frame;

bool IsRead(const ModbusPdu& pdu)
{
    return pdu.function == 0x03 || pdu.function == 0x04 || pdu.function == 0x17;
}

void Note(FrameNote& note, const ModbusPdu& pdu, const ModbusPdu* request)
{
    note.text = DescribeModbus(pdu, request);
    note.slave = pdu.slave;
    if (!request)
        return;
    note.bException = pdu.exceptionCode >= 0;
    note.bMismatched = request->slave >= 0 && IsMismatchedReply(*request, pdu);
    if (request->slave >= 0)
        note.slave = request->slave;
    if (IsRead(pdu) && !note.bMismatched && pdu.address >= 0) {
        note.address = pdu.address;
        note.registers = pdu.registers;
    }
}

void Note(FrameNote& note, const HostLinkPdu& pdu, const HostLinkPdu* request)
{
    note.text = DescribeHostLink(pdu, request);
    note.slave = pdu.unit;
    if (!request)
        return;
    note.bException = pdu.endCode > 0;
    note.bMismatched = request->unit >= 0 &&
                       (request->unit != pdu.unit || request->header != pdu.header);
    if (request->unit >= 0)
        note.slave = request->unit;
    if (!note.bMismatched && pdu.address >= 0) {
        note.address = pdu.address;
        note.registers = pdu.words;
    }
}

ModbusPdu DecodeReply(std::span<const std::uint8_t> bytes, const ModbusPdu& request)
{
    return DecodeModbusReply(bytes, request);
}

HostLinkPdu DecodeReply(std::span<const std::uint8_t> bytes, const HostLinkPdu& request)
{
    return DecodeHostLinkReply(bytes, request);
}

// A request or its echo carries the request's own decoding; a reply is read with its request,
// or with none when nobody asked.
template <class Pdu>
void NoteAs(FrameNote& note, const Frame& frame, bool bReply, const Pdu* request)
{
    if (!bReply) {
        if (request)
            Note(note, *request, nullptr);
        return;
    }
    const Pdu nobody;
    const Pdu& asked = request ? *request : nobody;
    Note(note, DecodeReply(frame.bytes, asked), &asked);
}

// A reply, paired or overlapping: its values are the slave's whichever request it answered.
bool IsReply(const Pair& pair, Direction direction)
{
    return pair.mark == PairMark::Reply || (pair.mark == PairMark::Overlap && direction == Direction::Received);
}

}  // namespace

FrameNote CPollLog::Decode(const Frame& frame, const Pair& pair)
{
    FrameNote note;
    note.direction = frame.direction;
    note.verdict = frame.verdict;
    note.first = frame.first;
    // The request of this frame's exchange: itself when sent, its partner when received.
    const std::uint64_t exchange = frame.direction == Direction::Sent ? frame.index : pair.partner;
    const auto found = exchange != 0 ? m_requests.find(exchange) : m_requests.end();
    static const Request kNobody;
    const Request& request = found != m_requests.end() ? found->second : kNobody;
    const bool bReply = frame.direction == Direction::Received && pair.mark != PairMark::Echo;
    Check check = frame.check;
    if (check == Check::None)  // a reply whose check failed to fit: its request's
        check = std::holds_alternative<ModbusPdu>(request) ? Check::ModbusRtu
              : std::holds_alternative<HostLinkPdu>(request) ? Check::HostLink : Check::None;
    if (check == Check::ModbusRtu)
        NoteAs(note, frame, bReply, std::get_if<ModbusPdu>(&request));
    else if (check == Check::HostLink)
        NoteAs(note, frame, bReply, std::get_if<HostLinkPdu>(&request));
    return note;
}

void CPollLog::Add(const Frame& frame)
{
    ++m_nRevision;
    if (m_notes.empty())
        m_series.clear();
    m_pairing.Add(frame);
    const Pair pair = m_pairing.At(frame.index);
    if (frame.direction == Direction::Sent) {
        Request& request = m_requests[frame.index];
        if (frame.check == Check::ModbusRtu)
            request = DecodeModbusRequest(frame.bytes);
        else if (frame.check == Check::HostLink)
            request = DecodeHostLinkRequest(frame.bytes);
    }
    m_notes.push_back(Decode(frame, pair));
    // Only a waiting request's decoding may read a frame still to come.
    m_requests.erase(m_requests.begin(), m_requests.lower_bound(m_pairing.OpenFrom()));
    if (IsReply(pair, frame.direction))
        AddPoint(m_notes.back());
    Settle();
}

void CPollLog::Tick(std::int64_t nowMonoNs)
{
    if (!m_pairing.Tick(nowMonoNs))
        return;
    ++m_nRevision;
    Settle();
}

void CPollLog::Settle()
{
    const std::uint64_t first = m_pairing.FirstIndex();
    const std::uint64_t end = m_pairing.OpenFrom();
    for (std::uint64_t index = std::max(m_nCountedTo, first); index < end; ++index)
        m_count.Count(m_notes[index - first], m_pairing.At(index));
    m_nCountedTo = std::max(m_nCountedTo, end);
}

void CPollLog::AddPoint(const FrameNote& note)
{
    const int offset = m_choice.address - note.address;
    if (note.slave != m_choice.slave || note.address < 0 || offset < 0 ||
        offset >= static_cast<int>(note.registers.size()))
        return;
    const std::uint16_t word = note.registers[static_cast<std::size_t>(offset)];
    const int value = m_choice.bSigned ? static_cast<std::int16_t>(word) : word;
    m_series.push_back({note.first.monoNs, note.first.wallNs, value});
}

void CPollLog::Follow(const SeriesChoice& choice)
{
    ++m_nRevision;
    m_choice = choice;
    m_series.clear();
    for (std::size_t i = 0; i < m_notes.size(); ++i)
        if (IsReply(m_pairing.At(m_pairing.FirstIndex() + i), m_notes[i].direction))
            AddPoint(m_notes[i]);
}

void CPollLog::Trim(std::uint64_t firstIndex)
{
    const std::uint64_t first = m_pairing.FirstIndex();
    if (firstIndex > first && !m_notes.empty())
        ++m_nRevision;
    for (std::uint64_t index = first; index < firstIndex && !m_notes.empty(); ++index) {
        if (index < m_nCountedTo)
            m_count.Uncount(m_notes.front(), m_pairing.At(index));
        m_notes.pop_front();
    }
    m_pairing.Trim(firstIndex);
    m_nCountedTo = std::max(m_nCountedTo, firstIndex);
    Settle();
    const std::int64_t oldest = m_notes.empty() ? 0 : m_notes.front().first.monoNs;
    while (!m_series.empty() && (m_notes.empty() || m_series.front().monoNs < oldest))
        m_series.pop_front();
}

void CPollLog::Clear()
{
    ++m_nRevision;
    m_pairing.Clear();
    m_notes.clear();
    m_series.clear();
    m_requests.clear();
    m_count.Clear();
    m_nCountedTo = 0;
}

const FrameNote* CPollLog::Note(std::uint64_t index) const
{
    const std::uint64_t first = m_pairing.FirstIndex();
    if (index < first || index - first >= m_notes.size())
        return nullptr;
    return &m_notes[index - first];
}

PollStats CPollLog::Stats() const
{
    const std::uint64_t first = m_pairing.FirstIndex();
    std::vector<std::pair<const FrameNote*, Pair>> open;
    for (std::uint64_t index = std::max(m_nCountedTo, first); index - first < m_notes.size(); ++index)
        open.emplace_back(&m_notes[index - first], m_pairing.At(index));
    return m_count.Stats(open);
}

}  // namespace polling
