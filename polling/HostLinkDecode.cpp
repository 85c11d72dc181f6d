/*
 * Reads Host Link frames into CHostLinkPdu and turns the result into one line of text. Both
 * decoders start with Open, which checks the outer shape and hands on a Body, a cursor whose reads
 * consume the text from the front, so fields must be taken in the order of the frame. A reply to a
 * read carries no address, so its request has to be decoded first and passed in. Numbers that
 * can't be read keep their -1, which DescribeHostLink leaves out.
 */
#include "polling/HostLinkDecode.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "codec/HexDigits.h"

namespace polling {
namespace {

constexpr std::size_t kTail = 4;      // FCS, "*", CR
constexpr std::size_t kShortest = 5;  // "@", FCS, "*", CR
constexpr std::size_t kDigits = 4;    // a word, a start word, a count
constexpr std::size_t kPair = 2;      // the unit, the header, the end code

struct Header {
    std::string_view code;
    const char* name;
    bool bRead;
};

// bRead marks the codes whose request is a start word and a count and whose good reply is words.
// MS and SC are not marked; RequestData picks them out by name and accepts their data unread.
constexpr std::array<Header, 15> kHeaders{{
    {"RR", "读IR/SR区", true},       {"RL", "读LR区", true},
    {"RH", "读HR区", true},          {"RC", "读定时器/计数器当前值", true},
    {"RG", "读定时器/计数器完成标志", true}, {"RD", "读DM区", true},
    {"RJ", "读AR区", true},          {"WR", "写IR/SR区", false},
    {"WL", "写LR区", false},         {"WH", "写HR区", false},
    {"WC", "写定时器/计数器当前值", false}, {"WD", "写DM区", false},
    {"WJ", "写AR区", false},         {"MS", "读状态", false},
    {"SC", "写状态", false},
}};

const Header* FindHeader(std::string_view code)
{
    for (const Header& header : kHeaders)
        if (header.code == code)
            return &header;
    return nullptr;
}

bool IsDigit(char c, int base)
{
    return (c >= '0' && c <= '9') ||
           (base == 16 && ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')));
}

// The fields between "@" and the FCS, taken from the front.
struct Body {
    std::string_view rest;

    std::string_view Take(std::size_t width)
    {
        const std::string_view field = rest.substr(0, width);
        rest.remove_prefix(field.size());
        return field;
    }

    // The next `width` characters when they are exactly digits of `base`: std::from_chars
    // alone would also take a leading '-'.
    bool Number(std::size_t width, int base, int& value)
    {
        // A short or wrong field is consumed all the same, and value stays as it was. In "@-1RD…"
        // the unit stays -1, yet RD is still read from its place.
        const std::string_view field = Take(width);
        if (field.size() != width ||
            !std::ranges::all_of(field, [base](char c) { return IsDigit(c, base); }))
            return false;
        std::from_chars(field.data(), field.data() + field.size(), value, base);
        return true;
    }

    // Words of four hex digits to the end.
    bool Words(std::vector<std::uint16_t>& words)
    {
        // An empty rest is good and gives no words. A last group of fewer than four digits fails,
        // but the words before it stay: 001503 gives 0015 and false.
        while (!rest.empty()) {
            int word = 0;
            if (!Number(kDigits, 16, word))
                return false;
            words.push_back(static_cast<std::uint16_t>(word));
        }
        return true;
    }
};

// A frame of the shape "@" … "*" CR, its unit number and header code taken into `pdu`;
// `body` keeps what follows them up to the FCS. pdu.bFrame says whether the frame has that
// shape; the result, whether the unit number is one.
bool Open(std::span<const std::uint8_t> frame, Body& body, CHostLinkPdu& pdu)
{
    const std::string_view text(reinterpret_cast<const char*>(frame.data()), frame.size());
    pdu.bFrame = text.size() >= kShortest && text.front() == '@' && text.ends_with("*\r");
    if (!pdu.bFrame)
        return false;
    // Cuts "@" and the four tail characters. The 17 characters of "@00RD0000000254*" and CR leave
    // 12, 00RD00000002; the shortest frame leaves none, so the unit fails and the header is empty.
    // The FCS is dropped here without being compared.
    body.rest = text.substr(1, text.size() - 1 - kTail);
    const bool bUnit = body.Number(kPair, 10, pdu.unit);
    pdu.header = body.Take(kPair);
    return bUnit;
}

bool RequestData(const Header& header, Body& body, CHostLinkPdu& pdu)
{
    if (header.code == "MS" || header.code == "SC")
        return true;
    if (!body.Number(kDigits, 10, pdu.address))
        return false;
    // A read request must end after its count, while a write may carry any number of whole words,
    // even none.
    if (header.bRead)
        return body.Number(kDigits, 10, pdu.count) && body.rest.empty();
    return body.Words(pdu.words);
}

}  // namespace

CHostLinkPdu DecodeHostLinkRequest(std::span<const std::uint8_t> frame)
{
    CHostLinkPdu pdu;
    Body body;
    const bool bUnit = Open(frame, body, pdu);
    if (!pdu.bFrame)
        return pdu;
    const Header* header = FindHeader(pdu.header);
    // The data is read even when the unit is bad, so the line can still show it; only bComplete
    // needs both.
    const bool bData = header && RequestData(*header, body, pdu);
    pdu.bComplete = bUnit && bData;
    return pdu;
}

CHostLinkPdu DecodeHostLinkReply(std::span<const std::uint8_t> frame, const CHostLinkPdu& request)
{
    CHostLinkPdu pdu;
    Body body;
    const bool bUnit = Open(frame, body, pdu);
    if (!pdu.bFrame)
        return pdu;
    if (!body.Number(kPair, 16, pdu.endCode))
        return pdu;
    const Header* header = FindHeader(pdu.header);
    bool bData = false;
    if (header && header->bRead && pdu.endCode == 0) {
        // The address is borrowed only from a complete request of the same unit and header; with
        // any other the words are kept but shown without addresses.
        const bool bAsked =
            request.bComplete && request.header == pdu.header && request.unit == pdu.unit;
        pdu.address = bAsked ? request.address : -1;
        bData = body.Words(pdu.words);
    } else {
        // Any other reply of a known header, a refused read included, must end after the end code;
        // MS may go on. An unknown header makes the reply incomplete.
        bData = header != nullptr && (body.rest.empty() || pdu.header == "MS");
    }
    pdu.bComplete = bUnit && bData;
    return pdu;
}

std::string HostLinkHeaderName(const std::string& header)
{
    const Header* found = FindHeader(header);
    return found ? found->name : "";
}

std::string HostLinkEndCodeName(int code)
{
    switch (code) {
    case 0x00: return "正常完成";
    case 0x01: return "RUN模式下不能执行";
    case 0x02: return "MONITOR模式下不能执行";
    case 0x03: return "UM写保护";
    case 0x04: return "地址超出范围";
    case 0x0B: return "PROGRAM模式下不能执行";
    case 0x13: return "FCS错误";
    case 0x14: return "格式错误";
    case 0x15: return "数据错误";
    case 0x16: return "命令不支持";
    case 0x18: return "帧长度错误";
    case 0x19: return "不能执行";
    case 0xA3: return "传输中止: FCS错误";
    case 0xA4: return "传输中止: 格式错误";
    case 0xA5: return "传输中止: 数据错误";
    case 0xA8: return "传输中止: 帧长度错误";
    default: return {};
    }
}

namespace {

// Printable ASCII as it stands, any other byte as the send text writes it, so that the line
// is valid UTF-8 and says which bytes came.
std::string Shown(std::string_view field)
{
    std::string text;
    for (const char c : field) {
        const auto byte = static_cast<unsigned char>(c);
        // Doubling the backslash keeps a real one apart from the escape of a raw byte.
        if (byte == '\\')
            text += "\\\\";
        else if (byte >= 0x20 && byte < 0x7F)
            text += c;
        else {
            text += '\\';
            codec::AppendHexByte(text, byte);
        }
    }
    return text;
}

void Add(std::string& line, const std::string& piece)
{
    if (!line.empty() && !piece.empty())
        line += ' ';
    line += piece;
}

std::string Words(const CHostLinkPdu& pdu, bool bReply)
{
    std::string text;
    char word[32];
    for (std::size_t i = 0; i < pdu.words.size(); ++i) {
        const int value = pdu.words[i];
        // FFFF shows as "FFFF 65535 -1". For a request the start word is already on the line as 字,
        // so only replies number their words.
        if (bReply && pdu.address >= 0)
            text += " [" + std::to_string(pdu.address + static_cast<int>(i)) + "]";
        std::snprintf(word, sizeof word, " %04X %u %d", value, static_cast<unsigned>(value),
                      static_cast<std::int16_t>(value));
        text += word;
    }
    return text;
}

}  // namespace

std::string DescribeHostLink(const CHostLinkPdu& pdu, const CHostLinkPdu* request)
{
    if (!pdu.bFrame)
        return {};
    char text[64];
    std::string line;
    if (pdu.unit >= 0) {
        std::snprintf(text, sizeof text, "单元%02d", pdu.unit);
        line = text;
    }
    Add(line, Shown(pdu.header));
    Add(line, HostLinkHeaderName(pdu.header));
    if (pdu.endCode >= 0) {
        std::snprintf(text, sizeof text, "结束码%02X", pdu.endCode);
        Add(line, text);
        Add(line, HostLinkEndCodeName(pdu.endCode));
    }
    if (!request && pdu.count >= 0) {
        std::snprintf(text, sizeof text, "字%d 数量%d", pdu.address, pdu.count);
        Add(line, text);
    } else if (!request && pdu.address >= 0) {
        std::snprintf(text, sizeof text, "字%d", pdu.address);
        Add(line, text);
    }
    line += Words(pdu, request != nullptr);
    // A request whose unit was not read can't be compared, so no mismatch is claimed.
    if (request && request->unit >= 0 &&
        (request->unit != pdu.unit || request->header != pdu.header))
        Add(line, "与请求不符");
    if (!pdu.bComplete)
        Add(line, "格式不符");
    return line;
}

}  // namespace polling
