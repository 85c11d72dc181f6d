#include "tools/HostLink.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace sim {

namespace {

constexpr std::string_view kTerminator = "*\r";
constexpr std::size_t kHeaderAt = 3;   // after "@" and the unit
constexpr std::size_t kDataAt = 5;     // after the header
constexpr std::size_t kTail = 4;       // FCS and terminator
constexpr std::size_t kShortest = kDataAt + kTail;
constexpr std::size_t kDigits = 4;     // a start word, a count, a word

// The decimal number of exactly `text`'s digits, or no result when any character is not one.
std::optional<int> Decimal(std::string_view text)
{
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // Callers pass at most four digits, so the value stays at or below 9999 and cannot
        // overflow.
        value = value * 10 + (c - '0');
    }
    return value;
}

// A word of exactly four uppercase hex digits, as the protocol writes them.
std::optional<std::uint16_t> HexWord(std::string_view text)
{
    unsigned value = 0;
    for (char c : text) {
        const bool digit = c >= '0' && c <= '9';
        if (!digit && (c < 'A' || c > 'F'))
            return std::nullopt;
        value = value * 16 + unsigned(digit ? c - '0' : c - 'A' + 10);
    }
    return std::uint16_t(value);
}

// Two uppercase hex digits.
std::string HexByte(std::uint8_t value)
{
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }

bool IsRead(std::string_view header) { return header == "RR" || header == "RD"; }
bool IsWrite(std::string_view header) { return header == "WR" || header == "WD"; }

// The end code of a read's data, its fields stored in `request`.
int ReadData(std::string_view data, CHostLinkRequest& request)
{
    if (data.size() != 2 * kDigits)
        return kEndFormat;
    const auto start = Decimal(data.substr(0, kDigits));
    const auto count = Decimal(data.substr(kDigits));
    if (!start || !count || *count == 0)
        return kEndData;
    request.m_nStartWord = *start;
    request.m_nWordCount = *count;
    return *count > kMaxHostLinkWords ? kEndFrameLength : kEndNormal;
}

// The end code of a write's data, its fields stored in `request`.
int WriteData(std::string_view data, CHostLinkRequest& request)
{
    if (data.size() < 2 * kDigits || data.size() % kDigits != 0)
        return kEndFormat;
    const auto start = Decimal(data.substr(0, kDigits));
    if (!start)
        return kEndData;
    request.m_nStartWord = *start;
    for (std::size_t at = kDigits; at < data.size(); at += kDigits) {
        const auto word = HexWord(data.substr(at, kDigits));
        if (!word)
            return kEndData;
        request.m_words.push_back(*word);
    }
    request.m_nWordCount = int(request.m_words.size());
    return request.m_nWordCount > kMaxHostLinkWords ? kEndFrameLength : kEndNormal;
}

// The area a header names: CIO for RR and WR, DM for RD and WD.
std::span<std::uint16_t> AreaOf(std::string_view header, const CHostLinkAreas& areas)
{
    return header[1] == 'R' ? areas.m_cio : areas.m_dm;
}

// "@", unit, header, end code.
std::string ReplyHead(int unit, std::string_view header, std::uint8_t endCode)
{
    std::string reply = {'@', char('0' + unit / 10 % 10), char('0' + unit % 10)};
    reply += header;
    reply += HexByte(endCode);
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

std::uint8_t HostLinkFcs(std::string_view text)
{
    std::uint8_t fcs = 0;
    for (char c : text)
        fcs ^= static_cast<std::uint8_t>(c);
    return fcs;
}

std::optional<CHostLinkRequest> ParseHostLinkRequest(std::string_view frame, int unit)
{
    if (frame.size() < kShortest || frame.front() != '@' || !frame.ends_with(kTerminator))
        return std::nullopt;
    const auto frameUnit = Decimal(frame.substr(1, 2));
    const std::string_view header = frame.substr(kHeaderAt, 2);
    if (frameUnit != unit || !IsCapital(header[0]) || !IsCapital(header[1]))
        return std::nullopt;
    CHostLinkRequest request;
    request.m_nUnit = unit;
    // Two characters by name: assigning the view trips a false maybe-uninitialized warning of
    // GCC 12 in optimised builds.
    request.m_strHeader = {header[0], header[1]};
    const std::size_t fcsAt = frame.size() - kTail;
    const std::string_view data = frame.substr(kDataAt, fcsAt - kDataAt);
    if (frame.substr(fcsAt, 2) != HexByte(HostLinkFcs(frame.substr(0, fcsAt))))
        request.m_nEndCode = kEndFcs;
    else if (IsRead(header))
        request.m_nEndCode = ReadData(data, request);
    else if (IsWrite(header))
        request.m_nEndCode = WriteData(data, request);
    else
        request.m_nEndCode = kEndNotSupported;
    return request;
}

CHostLinkReply CarryOutHostLink(const CHostLinkRequest& request, const CHostLinkAreas& areas)
{
    const auto error = [&](int endCode) {
        return CHostLinkReply{endCode, MakeHostLinkErrorReply(request.m_nUnit, request.m_strHeader, endCode)};
    };
    if (request.m_nEndCode != kEndNormal)
        return error(request.m_nEndCode);
    const std::span<std::uint16_t> area = AreaOf(request.m_strHeader, areas);
    const auto start = std::size_t(request.m_nStartWord);
    const auto count = std::size_t(request.m_nWordCount);
    if (start + count > area.size())
        return error(kEndAddress);
    std::string reply = ReplyHead(request.m_nUnit, request.m_strHeader, kEndNormal);
    if (IsWrite(request.m_strHeader)) {
        std::ranges::copy(request.m_words, area.begin() + std::ptrdiff_t(start));
    } else {
        for (std::uint16_t word : area.subspan(start, count))
            reply += HexByte(word >> 8) + HexByte(word & 0xFF);
    }
    return {kEndNormal, Closed(std::move(reply))};
}

std::string MakeHostLinkErrorReply(int unit, std::string_view header, int endCode)
{
    return Closed(ReplyHead(unit, header, std::uint8_t(endCode)));
}

}  // namespace sim
