/*
 * Matches received frames with the sent requests they may answer and marks both sides, keeping one
 * CPair per frame and a list of requests still waiting, oldest first. Frames must be added in
 * order with consecutive indexes, since a pair is found by its distance from m_nFirst. Index 0
 * stands for no frame. Time moves on through Add and Tick, which drop requests past their timeout.
 * Marks may be revised later, and m_nChangedFrom holds the lowest index touched until
 * TakeChangedFrom collects it.
 */
#include "polling/Pairing.h"

#include <algorithm>
#include <array>
#include <utility>

#include "polling/PollStats.h"

namespace polling {
namespace {

using linedata::EDirection;
using linelog::CFrame;

constexpr std::size_t kLeadsKept = 1000;

// MODBUS functions whose normal reply is the request itself: write single coil, write single
// register, diagnostics.
bool ReplyMayRepeat(const CFrame& request)
{
    constexpr std::array<std::uint8_t, 3> kRepeating{0x05, 0x06, 0x08};
    if (request.check != linelog::ECheck::kModbusRtu || request.bytes.size() < 2)
        return false;
    for (const std::uint8_t function : kRepeating)
        if (request.bytes[1] == function)
            return true;
    return false;
}

}  // namespace

CPair& CPairing::Mark(std::uint64_t index)
{
    m_nChangedFrom = m_nChangedFrom == 0 ? index : std::min(m_nChangedFrom, index);
    return m_pairs[index - m_nFirst];
}

std::uint64_t CPairing::TakeChangedFrom()
{
    return std::exchange(m_nChangedFrom, 0);
}

CPair CPairing::At(std::uint64_t index) const
{
    if (index < m_nFirst || index - m_nFirst >= m_pairs.size())
        return {};
    return m_pairs[index - m_nFirst];
}

void CPairing::Add(const CFrame& frame)
{
    if (m_pairs.empty())
        m_nFirst = frame.index;
    // The entry has to exist before the frame is sorted, because Mark reaches into m_pairs for it.
    m_pairs.emplace_back();
    if (frame.direction == EDirection::kReceived)
        AddReceived(frame);
    else
        AddSent(frame);
}

void CPairing::AddSent(const CFrame& frame)
{
    Expire(frame.first.monoNs);
    // A frame with an exchange timeout of its own starts afresh: no earlier request is left
    // waiting for an answer.
    if (frame.exchangeTimeoutNs > 0)
        SettleAll();
    // A reply that repeats its request stands once the next request goes out.
    if (!m_waiting.empty() && m_waiting.back().candidate != 0) {
        Settle(m_waiting.size() - 1);
        m_waiting.pop_back();
    }
    // Requests sent while others wait don't restart the lead, so it runs from the first request of
    // a burst.
    if (m_waiting.empty())
        m_lead = CLead{frame.index, frame.last.monoNs};
    Mark(frame.index).mark = EPairMark::kWaiting;
    m_waiting.push_back({frame.index, frame.last.monoNs, frame.bytes, KeyOf(frame), ReplyMayRepeat(frame)});
    m_waiting.back().exchangeTimeoutNs = frame.exchangeTimeoutNs;
}

void CPairing::AddReceived(const CFrame& frame)
{
    Expire(frame.first.monoNs);
    if (m_waiting.empty()) {
        Mark(frame.index).mark = EPairMark::kUnexpected;
        return;
    }
    const std::vector<std::size_t> fitting = Fitting(frame);
    const std::size_t newestAt = m_waiting.size() - 1;
    CWaiting& newest = m_waiting.back();
    const bool bNewestOnly = fitting.size() == 1 && fitting[0] == newestAt;
    // A register write sent as frame 7 and received unchanged as 8 is first marked answered by 8,
    // with 8 as candidate. If 9 is received while 7 is still waiting alone, 8 becomes the echo and
    // 7 and 9 are paired instead.
    if (newest.candidate != 0 && bNewestOnly) {  // the candidate was the echo, this the reply
        Mark(newest.candidate) = {EPairMark::kEcho, newest.request, -1};
        TakeLead(frame.index, frame.first.monoNs);
        Answer(newestAt, frame.index, frame.first.monoNs);
        m_waiting.pop_back();
        return;
    }
    // This frame may answer older requests too, so it no longer settles whether the candidate was
    // echo or reply. The candidate becomes an overlap, and the frame itself is marked so at the
    // end.
    if (newest.candidate != 0 && std::ranges::find(fitting, newestAt) != fitting.end()) {
        MarkOverlap(fitting, std::exchange(newest.candidate, 0));
    } else if (newest.candidate == 0 && !newest.bEchoSeen && frame.bytes == newest.bytes) {
        if (!newest.bReplyMayRepeat) {
            Mark(frame.index) = {EPairMark::kEcho, newest.request, -1};
            newest.bEchoSeen = true;
            return;
        }
        if (bNewestOnly && !newest.bOverlap) {
            // A lead that belongs to an older request ends now. The newest request's own lead
            // waits, because this frame may prove an echo; Settle or the real reply ends it later.
            if (m_lead && m_lead->request != newest.request)
                TakeLead(frame.index, frame.first.monoNs);
            Answer(newestAt, frame.index, frame.first.monoNs);
            newest.candidate = frame.index;
            newest.candidateFirstNs = frame.first.monoNs;
            return;
        }
    }
    TakeLead(frame.index, frame.first.monoNs);
    if (fitting.size() == 1 && !m_waiting[fitting[0]].bOverlap) {
        Answer(fitting[0], frame.index, frame.first.monoNs);
        m_waiting.erase(m_waiting.begin() + static_cast<std::ptrdiff_t>(fitting[0]));
        return;
    }
    MarkOverlap(fitting, frame.index);
}

std::vector<std::size_t> CPairing::Fitting(const CFrame& frame) const
{
    std::vector<std::size_t> fitting;
    for (std::size_t at = 0; at < m_waiting.size(); ++at)
        if (MayAnswer(m_waiting[at].key, frame))
            fitting.push_back(at);
    // When no key fits, every waiting request is a possibility. The result is then non-empty as
    // long as something waits, which MarkOverlap needs for waiting.back().
    if (fitting.empty())
        for (std::size_t at = 0; at < m_waiting.size(); ++at)
            fitting.push_back(at);
    return fitting;
}

void CPairing::Answer(std::size_t waiting, std::uint64_t reply, std::int64_t replyFirstNs)
{
    const CWaiting& request = m_waiting[waiting];
    const std::int64_t ns = std::max<std::int64_t>(0, replyFirstNs - request.drainedNs);
    Mark(request.request) = {EPairMark::kAnswered, reply, ns};
    Mark(reply) = {EPairMark::kReply, request.request, ns};
}

void CPairing::MarkOverlap(const std::vector<std::size_t>& waiting, std::uint64_t reply)
{
    for (const std::size_t at : waiting) {
        m_waiting[at].bOverlap = true;
        Mark(m_waiting[at].request) = {EPairMark::kOverlap, 0, -1};
    }
    // Read with a request only where all it may answer are the same: their addresses may differ.
    const CWaiting& newest = m_waiting[waiting.back()];
    const bool bAlike = std::ranges::all_of(waiting, [&](std::size_t at) { return m_waiting[at].bytes == newest.bytes; });
    Mark(reply) = {EPairMark::kOverlap, bAlike ? newest.request : 0, -1};
    m_nLastOverlap = std::max(m_nLastOverlap, reply);
}

void CPairing::Settle(std::size_t at)
{
    const CWaiting& request = m_waiting[at];
    const bool bLead = m_lead && m_lead->request == request.request;
    // A candidate is accepted as the reply, its marks already set by Answer, so only the lead is
    // left to record. The caller removes the entry.
    if (request.candidate != 0) {
        if (bLead)
            TakeLead(request.candidate, request.candidateFirstNs);
    } else {
        // Overlapped requests keep kOverlap: a frame came that may have been their reply.
        if (!request.bOverlap)
            Mark(request.request).mark = EPairMark::kTimedOut;
        if (bLead)
            m_lead.reset();
    }
}

bool CPairing::Expire(std::int64_t nowMonoNs)
{
    bool bExpired = false;
    // Timeouts can differ between requests, so the scan can't stop at the first one still in time.
    // After an erase the next entry moves into at, hence no step forward. A wait of exactly the
    // timeout has not expired yet.
    for (std::size_t at = 0; at < m_waiting.size();) {
        const std::int64_t timeoutNs =
            m_waiting[at].exchangeTimeoutNs > 0 ? m_waiting[at].exchangeTimeoutNs : m_rules.timeoutNs;
        if (nowMonoNs - m_waiting[at].drainedNs <= timeoutNs) {
            ++at;
            continue;
        }
        Settle(at);
        m_waiting.erase(m_waiting.begin() + static_cast<std::ptrdiff_t>(at));
        bExpired = true;
    }
    return bExpired;
}

void CPairing::SettleAll()
{
    for (std::size_t at = 0; at < m_waiting.size(); ++at)
        Settle(at);
    m_waiting.clear();
}

void CPairing::TakeLead(std::uint64_t reply, std::int64_t replyFirstNs)
{
    if (!m_lead || reply <= m_lead->request)
        return;
    m_leadNs.push_back(std::max<std::int64_t>(0, replyFirstNs - m_lead->drainedNs));
    if (m_leadNs.size() > kLeadsKept)
        m_leadNs.pop_front();
    m_lead.reset();
}

std::int64_t CPairing::MedianLeadNs() const
{
    if (m_leadNs.empty())
        return -1;
    std::vector<std::int64_t> times(m_leadNs.begin(), m_leadNs.end());
    return SummariseTimes(times).medianNs;
}

bool CPairing::Tick(std::int64_t nowMonoNs)
{
    return Expire(nowMonoNs);
}

std::uint64_t CPairing::OpenFrom() const
{
    // Marks before this index are final, because a later frame or timeout touches only waiting
    // requests, their candidates and the new frame. With nothing waiting it is one past the last
    // frame.
    return m_waiting.empty() ? m_nFirst + m_pairs.size() : m_waiting.front().request;
}

void CPairing::Trim(std::uint64_t firstIndex)
{
    while (!m_pairs.empty() && m_nFirst < firstIndex) {
        m_pairs.pop_front();
        ++m_nFirst;
    }
    // Waiting requests whose pair is gone must go too, or Mark would compute a place before the
    // start of m_pairs.
    std::erase_if(m_waiting, [this](const CWaiting& waiting) { return waiting.request < m_nFirst; });
    if (m_lead && m_lead->request < m_nFirst)
        m_lead.reset();
}

void CPairing::Clear()
{
    m_nChangedFrom = 0;
    m_pairs.clear();
    m_nFirst = 0;
    m_waiting.clear();
    m_lead.reset();
    m_leadNs.clear();
    m_nLastOverlap = 0;
}

const char* PairMarkText(EPairMark mark)
{
    switch (mark) {
    case EPairMark::kAnswered: return "已应答";
    case EPairMark::kTimedOut: return "超时";
    case EPairMark::kWaiting: return "等待";
    case EPairMark::kReply: return "应答";
    case EPairMark::kEcho: return "回显";
    case EPairMark::kUnexpected: return "意外";
    case EPairMark::kOverlap: return "重叠";
    case EPairMark::kNone: break;
    }
    return "";
}

}  // namespace polling
