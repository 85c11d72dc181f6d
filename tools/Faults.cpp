#include "tools/Faults.h"

#include "tools/HostLink.h"

#include <cstdio>
#include <string_view>

namespace sim {

std::string CountsText(const SimCounts& counts)
{
    char text[256];
    std::snprintf(text, sizeof text,
                  "requests=%llu replies=%llu bad_checks=%llu no_replies=%llu exceptions=%llu "
                  "echoes=%llu others=%llu",
                  static_cast<unsigned long long>(counts.m_nRequests),
                  static_cast<unsigned long long>(counts.m_nReplies),
                  static_cast<unsigned long long>(counts.m_nBadChecks),
                  static_cast<unsigned long long>(counts.m_nNoReplies),
                  static_cast<unsigned long long>(counts.m_nExceptions),
                  static_cast<unsigned long long>(counts.m_nEchoes),
                  static_cast<unsigned long long>(counts.m_nOthers));
    return text;
}

Answer CFaultDecider::OnAnswerable(int function)
{
    // Tested first, so a request that goes unheard does not count towards the exceptions.
    if (IsNth(m_plan.m_nNoReplyEvery, ++m_nAnswerable))
        return Answer::None;
    if (m_plan.m_nExceptionCode == 0)
        return Answer::Normal;
    // Leaves before the candidate counter moves. A Host Link command comes as -1 and so gets no
    // exception when a function is set.
    if (m_plan.m_nExceptionFunction >= 0 && function != m_plan.m_nExceptionFunction)
        return Answer::Normal;
    return IsNth(m_plan.m_nExceptionEvery, ++m_nExceptionCandidates) ? Answer::Exception
                                                                      : Answer::Normal;
}

bool CFaultDecider::SpoilNextReply()
{
    return IsNth(m_plan.m_nBadCheckEvery, ++m_nReplies);
}

void SpoilCheck(std::vector<std::uint8_t>& reply)
{
    // A Host Link frame ends with two hex digits of FCS, '*' and CR.
    constexpr std::size_t kHostLinkTail = 4;
    if (!reply.empty() && reply.front() == '@' && reply.size() >= kHostLinkTail + 1) {
        // For the 15 characters of "@00RD00123452*\r" this is 11: the FCS is worked out over the
        // first 11, and 52 becomes AD.
        const std::size_t at = reply.size() - kHostLinkTail;
        const std::string_view covered(reinterpret_cast<const char*>(reply.data()), at);
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", HostLinkFcs(covered) ^ 0xFFu);
        reply[at] = std::uint8_t(digits[0]);
        reply[at + 1] = std::uint8_t(digits[1]);
        return;
    }
    // MODBUS: both CRC bytes inverted, so no single-byte slip can make it right again.
    for (std::size_t i = reply.size() >= 2 ? reply.size() - 2 : 0; i < reply.size(); ++i)
        reply[i] = std::uint8_t(~reply[i]);
}

}  // namespace sim
