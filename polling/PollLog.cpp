/*
 * Turns closed frames into notes (text, slave, registers read), and keeps running statistics and
 * the series of one followed register from them. Add runs the pairing first, stores the decoding
 * of a sent frame so that its reply can be read with it, then appends the note. The notes run
 * parallel to the frames of m_pairing: the note of frame i is at i - FirstIndex(), so both must
 * grow and be trimmed together. Settle moves frames whose mark can no longer change into m_count,
 * and Stats adds the open ones for the moment of the call.
 */
#include "polling/PollLog.h"

#include <span>

namespace polling {
namespace {

using linelog::ECheck;
using linedata::EDirection;
using linelog::CFrame;

// The MODBUS functions whose reply carries register values: read holding registers, read input
// registers, and read/write multiple registers.
bool IsRead(const CModbusPdu& pdu)
{
    return pdu.function == 0x03 || pdu.function == 0x04 || pdu.function == 0x17;
}

void Note(CFrameNote& note, const CModbusPdu& pdu, const CModbusPdu* request)
{
    note.text = DescribeModbus(pdu, request);
    note.slave = pdu.slave;
    // Without a request the PDU is a request itself, so the fields that describe a reply keep
    // their defaults.
    if (!request)
        return;
    note.bException = pdu.exceptionCode >= 0;
    note.bMismatched = request->slave >= 0 && IsMismatchedReply(*request, pdu);
    // A reply is booked under the slave that was asked: a request to slave 1 answered by slave 2
    // gives slave 1 and a mismatch. A negative slave in the request means nobody asked, and the
    // reply's own slave stands.
    if (request->slave >= 0)
        note.slave = request->slave;
    // Registers of a mismatched reply are left out, so they reach neither the note nor the series.
    if (IsRead(pdu) && !note.bMismatched && pdu.address >= 0) {
        note.address = pdu.address;
        note.registers = pdu.registers;
    }
}

// As for MODBUS, but a mismatch is another unit or another header than asked, and an end code of 0
// counts as success.
void Note(CFrameNote& note, const CHostLinkPdu& pdu, const CHostLinkPdu* request)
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

// Two overloads under one name let the template NoteAs choose the protocol's decoder by the type
// of the request.
CModbusPdu DecodeReply(std::span<const std::uint8_t> bytes, const CModbusPdu& request)
{
    return DecodeModbusReply(bytes, request);
}

CHostLinkPdu DecodeReply(std::span<const std::uint8_t> bytes, const CHostLinkPdu& request)
{
    return DecodeHostLinkReply(bytes, request);
}

// A request or its echo carries the request's own decoding; a reply is read with its request,
// or with none when nobody asked.
template <class Pdu>
void NoteAs(CFrameNote& note, const CFrame& frame, bool bReply, const Pdu* request)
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
bool IsReply(const CPair& pair, EDirection direction)
{
    return pair.mark == EPairMark::kReply || (pair.mark == EPairMark::kOverlap && direction == EDirection::kReceived);
}

}  // namespace

CFrameNote CPollLog::Decode(const CFrame& frame, const CPair& pair)
{
    CFrameNote note;
    note.direction = frame.direction;
    note.verdict = frame.verdict;
    note.first = frame.first;
    // The request of this frame's exchange: itself when sent, its partner when received.
    const std::uint64_t exchange = frame.direction == EDirection::kSent ? frame.index : pair.partner;
    // 0 is the partner of a frame without one, so it is not looked up. A frame without a stored
    // request gets the empty variant, from which get_if below yields null.
    const auto found = exchange != 0 ? m_requests.find(exchange) : m_requests.end();
    static const Request kNobody;
    const Request& request = found != m_requests.end() ? found->second : kNobody;
    // An unexpected frame counts as a reply here and is decoded without a request; an echo takes
    // the request's own decoding.
    const bool bReply = frame.direction == EDirection::kReceived && pair.mark != EPairMark::kEcho;
    ECheck check = frame.check;
    if (check == ECheck::kNone)  // a reply whose check failed to fit: its request's
        check = std::holds_alternative<CModbusPdu>(request) ? ECheck::kModbusRtu
              : std::holds_alternative<CHostLinkPdu>(request) ? ECheck::kHostLink : ECheck::kNone;
    if (check == ECheck::kModbusRtu)
        NoteAs(note, frame, bReply, std::get_if<CModbusPdu>(&request));
    else if (check == ECheck::kHostLink)
        NoteAs(note, frame, bReply, std::get_if<CHostLinkPdu>(&request));
    return note;
}

void CPollLog::Add(const CFrame& frame)
{
    ++m_nRevision;
    if (m_notes.empty())
        m_series.clear();
    // The pairing comes first because Decode needs the mark and the partner it sets.
    m_pairing.Add(frame);
    const CPair pair = m_pairing.At(frame.index);
    if (frame.direction == EDirection::kSent) {
        Request& request = m_requests[frame.index];
        if (frame.check == ECheck::kModbusRtu)
            request = DecodeModbusRequest(frame.bytes);
        else if (frame.check == ECheck::kHostLink)
            request = DecodeHostLinkRequest(frame.bytes);
    }
    // Decoded once the request is stored, since a sent frame looks up its own entry, and before
    // the erase below, which may drop the request this frame has just answered.
    m_notes.push_back(Decode(frame, pair));
    // Only a waiting request's decoding may read a frame still to come.
    m_requests.erase(m_requests.begin(), m_requests.lower_bound(m_pairing.OpenFrom()));
    if (IsReply(pair, frame.direction))
        AddPoint(m_notes.back());
    // Must follow the push_back: when no request waits, Settle counts the frame just added and
    // reads its note.
    Settle();
}

void CPollLog::Tick(std::int64_t nowMonoNs)
{
    if (!m_pairing.Tick(nowMonoNs))
        return;
    // A time-out changes marks but no decoding, so the notes stay as they are and just the count
    // moves on.
    ++m_nRevision;
    Settle();
}

void CPollLog::Settle()
{
    const std::uint64_t first = m_pairing.FirstIndex();
    const std::uint64_t end = m_pairing.OpenFrom();
    // With first frame 5, m_nCountedTo 8 and the oldest waiting request 10, this counts frames 8
    // and 9 from notes 3 and 4, and m_nCountedTo becomes 10.
    for (std::uint64_t index = std::max(m_nCountedTo, first); index < end; ++index)
        m_count.Count(m_notes[index - first], m_pairing.At(index));
    // Never moves back, as a frame counted twice would spoil the statistics.
    m_nCountedTo = std::max(m_nCountedTo, end);
}

void CPollLog::AddPoint(const CFrameNote& note)
{
    // The followed register's place within the reply: a read from address 100 with 4 registers
    // holds register 102 at offset 2, while 104 gives offset 4 and no point.
    const int offset = m_choice.address - note.address;
    if (note.slave != m_choice.slave || note.address < 0 || offset < 0 ||
        offset >= static_cast<int>(note.registers.size()))
        return;
    const std::uint16_t word = note.registers[static_cast<std::size_t>(offset)];
    // The word 0xFFFF becomes -1 when signed, 65535 otherwise.
    const int value = m_choice.bSigned ? static_cast<std::int16_t>(word) : word;
    m_series.push_back({note.first.monoNs, note.first.wallNs, value});
}

// Rebuilds the series from the notes held, so the new choice covers past replies without decoding
// a frame again.
void CPollLog::Follow(const CSeriesChoice& choice)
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
        // Frames from m_nCountedTo on were not counted yet, so there is nothing to take back for
        // them. The mark is read before the pairing is trimmed below, as At gives a default pair
        // afterwards.
        if (index < m_nCountedTo)
            m_count.Uncount(m_notes.front(), m_pairing.At(index));
        m_notes.pop_front();
    }
    m_pairing.Trim(firstIndex);
    // Dropped frames that were still open are passed over: they will never be counted.
    m_nCountedTo = std::max(m_nCountedTo, firstIndex);
    Settle();
    const std::int64_t oldest = m_notes.empty() ? 0 : m_notes.front().first.monoNs;
    // Points go with the notes they came from: those older than the oldest note, or all of them
    // when no note is left.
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
    // Frame numbers may start lower after a clear; a count position left high would make Settle
    // skip them.
    m_nCountedTo = 0;
}

const CFrameNote* CPollLog::Note(std::uint64_t index) const
{
    const std::uint64_t first = m_pairing.FirstIndex();
    // The first test guards the unsigned subtraction, which would wrap for an index before the
    // first. The pointer returned holds until its note is trimmed or cleared, as a deque keeps its
    // other elements in place when its ends change.
    if (index < first || index - first >= m_notes.size())
        return nullptr;
    return &m_notes[index - first];
}

CPollStats CPollLog::Stats() const
{
    const std::uint64_t first = m_pairing.FirstIndex();
    std::vector<std::pair<const CFrameNote*, CPair>> open;
    // The open frames go in with their present marks and are not added to m_count, so calling this
    // changes nothing.
    for (std::uint64_t index = std::max(m_nCountedTo, first); index - first < m_notes.size(); ++index)
        open.emplace_back(&m_notes[index - first], m_pairing.At(index));
    return m_count.Stats(open);
}

}  // namespace polling
