// Check texts of every kind. The first byte picks the kind; the rest is the value text up to
// the first zero byte and the send text after it. Kinds 0-9 give texts of 2 to 16 characters
// of fixed length per kind, written in the send-text syntax; other kinds give nothing.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "codec/CheckValue.h"
#include "codec/SendText.h"
#include "fuzz/FuzzRequire.h"

namespace {

// Text length of each kind: escapes take three characters, ASCII digits one.
constexpr std::size_t kTextLength[codec::kCheckKindCount] = {6, 3, 6, 6, 12, 6, 2, 2, 3, 3};
constexpr int kOutsideKinds[] = {-1, codec::kCheckKindCount, 11, 100, INT_MIN, INT_MAX, -2, 255};

int PickKind(std::uint8_t byte)
{
    return byte < 0xF0 ? byte % codec::kCheckKindCount : kOutsideKinds[byte & 0x07];
}

bool Parses(const std::string& text, unsigned char* buf, int* pCount)
{
    return codec::ParseSendText(text, buf, pCount) != nullptr;
}

// A frame closed by its CRC has a CRC of 0 over the whole.
void CheckCrcClosesFrame(const std::string& sendText, const std::string& crcText)
{
    unsigned char buf[codec::kSendBufSize];
    int count = 0;
    if (Parses(sendText + crcText, buf, &count))
        Require(codec::CalcModbusCrc(buf, count) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int kind = PickKind(data[0]);
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t zero = rest.find('\0');
    const std::string valueText = rest.substr(0, zero);
    const std::string sendText = zero == std::string::npos ? std::string() : rest.substr(zero + 1);

    const std::optional<std::string> text = codec::MakeCheckText(kind, sendText, valueText);
    if (kind < 0 || kind >= codec::kCheckKindCount) {
        Require(!text);
        return 0;
    }
    unsigned char buf[codec::kSendBufSize];
    int count = 0;
    const bool bSendParses = Parses(sendText, buf, &count);
    const bool bNeedsSend = kind == codec::kModbusCrc || kind >= codec::kSumAsciiWithFirst;
    Require(text.has_value() == (bSendParses || !bNeedsSend));
    if (!text)
        return 0;
    Require(text->size() >= 2 && text->size() <= 16);
    Require(text->size() == kTextLength[kind]);
    Require(Parses(*text, buf, &count));
    if (kind == codec::kModbusCrc)
        CheckCrcClosesFrame(sendText, *text);
    return 0;
}
