#include "tools/HostLink.h"

#include <cstdio>
#include <utility>

namespace sim {

namespace {

constexpr std::string_view kCommand = "RD";
constexpr std::string_view kTerminator = "*\r";
constexpr std::string_view kNormalEnd = "00";
// "@", unit, command, start word, word count: the characters the FCS covers.
constexpr std::size_t kFcsOffset = 1 + 2 + 2 + 4 + 4;
constexpr std::size_t kFrameLength = kFcsOffset + 2 + kTerminator.size();

// The decimal number of exactly `text`'s digits, or no result when any character is not one.
std::optional<int> Decimal(std::string_view text)
{
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Two uppercase hex digits, as the protocol writes them.
std::string HexByte(std::uint8_t value)
{
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

}  // namespace

std::uint8_t HostLinkFcs(std::string_view text)
{
    std::uint8_t fcs = 0;
    for (char c : text)
        fcs ^= static_cast<std::uint8_t>(c);
    return fcs;
}

std::optional<HostLinkRead> ParseHostLinkRead(std::string_view frame)
{
    if (frame.size() != kFrameLength || frame.front() != '@' || !frame.ends_with(kTerminator)
        || frame.substr(3, 2) != kCommand)
        return std::nullopt;
    if (frame.substr(kFcsOffset, 2) != HexByte(HostLinkFcs(frame.substr(0, kFcsOffset))))
        return std::nullopt;
    const auto unit = Decimal(frame.substr(1, 2));
    const auto start = Decimal(frame.substr(5, 4));
    const auto count = Decimal(frame.substr(9, 4));
    if (!unit || !start || !count)
        return std::nullopt;
    return HostLinkRead{*unit, *start, *count};
}

namespace {

// "@", unit and command, then the end code.
std::string ReplyHead(int unit, std::string_view endCode)
{
    std::string reply = {'@', char('0' + unit / 10 % 10), char('0' + unit % 10)};
    reply += kCommand;
    reply += endCode;
    return reply;
}

// The FCS and the terminator that close `reply`.
std::string Closed(std::string reply)
{
    reply += HexByte(HostLinkFcs(reply));
    reply += kTerminator;
    return reply;
}

}  // namespace

std::string MakeHostLinkReadReply(int unit, std::span<const std::uint16_t> words)
{
    std::string reply = ReplyHead(unit, kNormalEnd);
    for (std::uint16_t word : words)
        reply += HexByte(word >> 8) + HexByte(word & 0xFF);
    return Closed(std::move(reply));
}

std::string MakeHostLinkErrorReply(int unit, int endCode)
{
    return Closed(ReplyHead(unit, HexByte(std::uint8_t(endCode))));
}

std::optional<std::string> HostLinkReply(std::string_view frame,
                                         std::span<const std::uint16_t> dm, int unit)
{
    const auto request = ParseHostLinkRead(frame);
    if (!request || request->m_nUnit != unit || request->m_nWordCount < 1
        || request->m_nWordCount > kMaxHostLinkWords)
        return std::nullopt;
    const auto start = static_cast<std::size_t>(request->m_nStartWord);
    const auto count = static_cast<std::size_t>(request->m_nWordCount);
    if (start + count > dm.size())
        return std::nullopt;
    return MakeHostLinkReadReply(request->m_nUnit, dm.subspan(start, count));
}

}  // namespace sim
