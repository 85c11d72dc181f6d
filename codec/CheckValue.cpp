#include "codec/CheckValue.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "codec/HexDigits.h"
#include "codec/NumberText.h"
#include "codec/SendText.h"

namespace codec {
namespace {

using Bytes = std::vector<unsigned char>;

// The CRC's eight steps for each value of its low byte, so that a byte takes one step: the line
// log checks every frame that comes, at any rate.
constexpr std::array<std::uint16_t, 256> kCrcSteps = [] {
    std::array<std::uint16_t, 256> steps{};
    for (unsigned value = 0; value < steps.size(); ++value) {
        unsigned crc = value;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
        steps[value] = static_cast<std::uint16_t>(crc);
    }
    return steps;
}();

// The bytes the send text stands for; no result when it cannot be parsed.
std::optional<Bytes> SendBytes(const std::string& sendText)
{
    unsigned char buf[kSendBufSize];
    int count = 0;
    if (ParseSendText(sendText, buf, &count) == nullptr)
        return std::nullopt;
    return Bytes(buf, buf + count);
}

// Each byte as a "\HH" escape, so that it goes out raw.
std::string EscapedText(std::initializer_list<unsigned> bytes)
{
    std::string text;
    for (unsigned byte : bytes) {
        text += '\\';
        AppendHexByte(text, static_cast<unsigned char>(byte));
    }
    return text;
}

std::string PlainText(unsigned byte)
{
    std::string text;
    AppendHexByte(text, static_cast<unsigned char>(byte));
    return text;
}

std::optional<std::string> CrcText(const std::string& sendText)
{
    const auto bytes = SendBytes(sendText);
    if (!bytes)
        return std::nullopt;
    // The returned value holds the CRC's low byte, which goes first on the line, in its high byte.
    const unsigned crc = CalcModbusCrc(bytes->data(), static_cast<int>(bytes->size()));
    // For the bytes 01 03 00 00 00 01 the value is 0x840A, so 84 is written first, then 0A.
    return EscapedText({crc >> 8, crc & 0xFF});
}

std::string FcsText(const std::string& sendText)
{
    // Text that cannot be parsed counts as no bytes here and gives an FCS of 00, where the CRC and
    // the sums give no result.
    const Bytes bytes = SendBytes(sendText).value_or(Bytes{});
    // The text counts as a C string here: the FCS covers the bytes before its first 00.
    const auto end = std::find(bytes.begin(), bytes.end(), 0);
    const unsigned char fcs = CalcOmronFcs(bytes.data(), static_cast<int>(end - bytes.begin()));
    return PlainText(fcs) + "*\\0D";
}

std::optional<std::string> SumText(const std::string& sendText, std::size_t start, bool bAscii)
{
    const auto bytes = SendBytes(sendText);
    if (!bytes)
        return std::nullopt;
    unsigned sum = 0;
    // With start 1 an empty or one-byte text skips the loop and the sum stays 0.
    for (std::size_t i = start; i < bytes->size(); ++i)
        sum += (*bytes)[i];
    // Only the low byte is kept: FF + 02 = 0x101 gives 01.
    sum &= 0xFF;
    return bAscii ? PlainText(sum) : EscapedText({sum});
}

// The low 8 or 16 bits of the value in two's complement.
std::string IntegerText(CheckKind kind, const std::string& valueText)
{
    const auto value = static_cast<std::uint32_t>(ScanInt(valueText));
    // For -2 the low 16 bits are FF FE; 65537 loses its upper bits and becomes 00 01.
    const unsigned high = (value >> 8) & 0xFF;
    const unsigned low = value & 0xFF;
    if (kind == kHexByte)
        return EscapedText({low});
    return kind == kHexHighLow ? EscapedText({high, low}) : EscapedText({low, high});
}

std::string FloatText(const std::string& valueText)
{
    const auto bits = std::bit_cast<std::uint32_t>(ScanFloat(valueText));
    // Most significant byte first: 1.0 has the bits 0x3F800000 and gives 3F 80 00 00.
    return EscapedText({bits >> 24, (bits >> 16) & 0xFF, (bits >> 8) & 0xFF, bits & 0xFF});
}

}  // namespace

std::optional<std::string> MakeCheckText(int kind, const std::string& sendText,
                                         const std::string& valueText)
{
    switch (kind) {
    case kModbusCrc: return CrcText(sendText);
    case kHexByte:
    case kHexHighLow:
    case kHexLowHigh: return IntegerText(static_cast<CheckKind>(kind), valueText);
    case kIeeeFloat: return FloatText(valueText);
    case kOmronFcs: return FcsText(sendText);
    case kSumAsciiWithFirst: return SumText(sendText, 0, true);
    case kSumAsciiSkipFirst: return SumText(sendText, 1, true);
    case kSumBinaryWithFirst: return SumText(sendText, 0, false);
    case kSumBinarySkipFirst: return SumText(sendText, 1, false);
    default: return std::nullopt;
    }
}

unsigned short CalcModbusCrc(const unsigned char* data, int count)
{
    unsigned crc = 0xFFFF;
    for (int i = 0; i < count; ++i)
        crc = (crc >> 8) ^ kCrcSteps[(crc ^ data[i]) & 0xFF];
    return static_cast<unsigned short>(((crc & 0xFF) << 8) | (crc >> 8));
}

// XOR of the bytes, 0 for none: 40 30 30 gives 40, as equal bytes cancel.
unsigned char CalcOmronFcs(const unsigned char* data, int count)
{
    unsigned char fcs = 0;
    for (int i = 0; i < count; ++i)
        fcs ^= data[i];
    return fcs;
}

}  // namespace codec
