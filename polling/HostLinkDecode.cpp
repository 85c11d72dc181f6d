/*
 * Decodes Host Link frames into unit, header, end code and words, and renders the result as one
 * line of text. Both decoders first check the outer shape, then let the header table decide how
 * the data between header and FCS is read. A reply is decoded with its request at hand, because
 * the start word appears only in the request. Fields that could not be read keep their -1, and the
 * description relies on that to choose what to print.
 */
#include "polling/HostLinkDecode.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <string_view>

namespace polling {
namespace {

constexpr std::size_t kHead = 5;      // "@", unit, header
constexpr std::size_t kTail = 4;      // FCS, "*", CR
constexpr std::size_t kDigits = 4;    // a word, a start word, a count

// bRead marks the commands whose request holds a start word and a count and whose reply holds
// words. MS is therefore false, although it reads the status.
struct Header {
    std::string_view code;
    const char* name;
    bool bRead;
};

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

// The whole text must parse: "00G1" fails in base 16, and so does an empty text. On failure
// `value` is left alone, so a field keeps its -1.
bool Number(std::string_view text, int base, int& value)
{
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
    if (error != std::errc{} || end != text.data() + text.size())
        return false;
    value = number;
    return true;
}

// The frame as text with its shape checked: "@", two digits, two letters, FCS, "*", CR.
bool Shape(std::span<const std::uint8_t> frame, std::string_view& text, int& unit)
{
    // The view points into the frame's own bytes and holds only as long as they do.
    text = std::string_view(reinterpret_cast<const char*>(frame.data()), frame.size());
    // The length test comes first so that the substr positions used here and by the decoders
    // exist. The FCS is only skipped over, not recomputed.
    return text.size() >= kHead + kTail && text.front() == '@' && text.ends_with("*\r") &&
           Number(text.substr(1, 2), 10, unit);
}

// Splits the data into groups of four hex digits: "00150329" gives 0x0015 and 0x0329. Empty data
// succeeds with no words. Words read before a bad group stay in the list, so the result has to be
// looked at as well.
bool Words(std::string_view data, std::vector<std::uint16_t>& words)
{
    if (data.size() % kDigits != 0)
        return false;
    for (std::size_t i = 0; i < data.size(); i += kDigits) {
        int word = 0;
        if (!Number(data.substr(i, kDigits), 16, word))
            return false;
        words.push_back(static_cast<std::uint16_t>(word));
    }
    return true;
}

}  // namespace

// For "@00RD0000000251*\r" the text is 17 characters long, which leaves 17 - 5 - 4 = 8 for the
// data: start word 0000 and count 0002. An early return leaves bComplete false but keeps what was
// read so far.
HostLinkPdu DecodeHostLinkRequest(std::span<const std::uint8_t> frame)
{
    HostLinkPdu pdu;
    std::string_view text;
    if (!Shape(frame, text, pdu.unit))
        return pdu;
    pdu.header = text.substr(3, 2);
    const std::string_view data = text.substr(kHead, text.size() - kHead - kTail);
    const Header* header = FindHeader(pdu.header);
    // MS and SC have no start word, so they return before the address is parsed, and their data is
    // not examined.
    if (!header || pdu.header == "MS" || pdu.header == "SC") {
        pdu.bComplete = header != nullptr;
        return pdu;
    }
    // Start word and count are decimal, while the data words are hex.
    if (data.size() < kDigits || !Number(data.substr(0, kDigits), 10, pdu.address))
        return pdu;
    if (header->bRead)
        pdu.bComplete = data.size() == 2 * kDigits && Number(data.substr(kDigits), 10, pdu.count);
    else
        pdu.bComplete = Words(data.substr(kDigits), pdu.words);
    return pdu;
}

// The end code takes two more characters, so the shortest reply is 11 long. In
// "@00RD0000150329xx*\r", 19 characters leave 19 - 5 - 2 - 4 = 8 for the data, which makes two
// words.
HostLinkPdu DecodeHostLinkReply(std::span<const std::uint8_t> frame, const HostLinkPdu& request)
{
    HostLinkPdu pdu;
    std::string_view text;
    if (!Shape(frame, text, pdu.unit) || text.size() < kHead + 2 + kTail)
        return pdu;
    pdu.header = text.substr(3, 2);
    if (!Number(text.substr(kHead, 2), 16, pdu.endCode))
        return pdu;
    const std::string_view data = text.substr(kHead + 2, text.size() - kHead - 2 - kTail);
    const Header* header = FindHeader(pdu.header);
    if (header && header->bRead && pdu.endCode == 0) {
        // Borrowed from the request only when unit and header agree; otherwise the words would be
        // shown at addresses they don't belong to.
        pdu.address = request.header == pdu.header && request.unit == pdu.unit ? request.address : -1;
        pdu.bComplete = Words(data, pdu.words);
    } else {
        // A write's reply and a failed read end after the end code, so extra data makes them
        // incomplete. MS is exempt because its reply carries status data.
        pdu.bComplete = header != nullptr && (data.empty() || pdu.header == "MS");
    }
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

// A null `request` means `pdu` is itself a request, and that switches the address and word layout
// below. A frame whose unit was not read gives an empty line.
std::string DescribeHostLink(const HostLinkPdu& pdu, const HostLinkPdu* request)
{
    if (pdu.unit < 0)
        return {};
    char text[64];
    std::snprintf(text, sizeof text, "单元%02d %s", pdu.unit, pdu.header.c_str());
    std::string line = text;
    const std::string name = HostLinkHeaderName(pdu.header);
    if (!name.empty())
        line += " " + name;
    if (pdu.endCode >= 0) {
        std::snprintf(text, sizeof text, " 结束码%02X ", pdu.endCode);
        line += text + HostLinkEndCodeName(pdu.endCode);
    }
    // Only read requests have a count, so a write request falls to the second branch and shows its
    // start word alone.
    if (!request && pdu.count >= 0) {
        std::snprintf(text, sizeof text, " 字%d 数量%d", pdu.address, pdu.count);
        line += text;
    } else if (!request && pdu.address >= 0) {
        std::snprintf(text, sizeof text, " 字%d", pdu.address);
        line += text;
    }
    for (std::size_t i = 0; i < pdu.words.size(); ++i) {
        const int word = pdu.words[i];
        // Each word is printed as hex, unsigned and signed: FFFE 65534 -2. In replies with a known
        // start word, every word also gets its own address.
        if (request && pdu.address >= 0)
            std::snprintf(text, sizeof text, " [%d] %04X %u %d", pdu.address + static_cast<int>(i),
                          word, static_cast<unsigned>(word), static_cast<std::int16_t>(word));
        else
            std::snprintf(text, sizeof text, " %04X %u %d", word, static_cast<unsigned>(word),
                          static_cast<std::int16_t>(word));
        line += text;
    }
    // A request that failed to decode has unit -1 and is not compared, so its reply isn't blamed
    // for a mismatch.
    if (request && request->unit >= 0 &&
        (request->unit != pdu.unit || request->header != pdu.header))
        line += " 与请求不符";
    if (!pdu.bComplete)
        line += " 格式不符";
    return line;
}

}  // namespace polling
