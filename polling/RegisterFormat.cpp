/*
 * Converts register values and register addresses to text and back. RegistersPerValue tells how
 * many registers a format takes; Join32 and Split32 put two registers together and apart in one of
 * four byte orders. FormatValue and ParseValue are counterparts built on these, as are
 * FormatAddress and ParseAddress. Text that does not parse as a whole, or is out of range, gives
 * nullopt rather than a clipped value.
 */
#include "polling/RegisterFormat.h"

#include <bit>
#include <charconv>
#include <cstdio>
#include <type_traits>

#include "codec/SendText.h"

namespace polling {
namespace {

// Exchanges the two bytes: 0x1234 becomes 0x3412. The cast drops what the left shift pushes above
// 16 bits.
std::uint16_t Swap(std::uint16_t v)
{
    return static_cast<std::uint16_t>((v >> 8) | (v << 8));
}

std::string Binary(std::uint16_t v)
{
    std::string out;
    for (int bit = 15; bit >= 0; --bit) {
        out += (v >> bit) & 1 ? '1' : '0';
        // A space follows bits 12, 8 and 4, but not the last digit: 0x00A5 gives "0000 0000 1010
        // 0101".
        if (bit % 4 == 0 && bit != 0) {
            out += ' ';
        }
    }
    return out;
}

std::string Ascii(std::uint16_t v)
{
    std::string out;
    for (int shift : {8, 0}) {
        const int byte = (v >> shift) & 0xFF;
        char buf[4];
        // The backslash is escaped too, as \5C, so that a backslash in the result always begins an
        // escape. The high byte comes first: 0x410A gives "A\0A".
        if (byte >= 0x20 && byte <= 0x7E && byte != '\\') {
            out += static_cast<char>(byte);
        } else {
            std::snprintf(buf, sizeof buf, "\\%02X", byte);
            out += buf;
        }
    }
    return out;
}

std::string Float(std::uint32_t bits)
{
    char buf[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same float. It
    // writes no terminating zero, hence the string is built up to result.ptr.
    const auto result = std::to_chars(buf, buf + sizeof buf, std::bit_cast<float>(bits));
    return std::string(buf, result.ptr);
}

// The whole of `text` as a number of type T, an integer in `base`.
template <typename T>
std::optional<T> Whole(const std::string& text, int base)
{
    T value{};
    const char* end = text.data() + text.size();
    std::from_chars_result result;
    // The floating-point from_chars has no base parameter, so `base` goes unused for a float.
    if constexpr (std::is_floating_point_v<T>) {
        result = std::from_chars(text.data(), end, value);
    } else {
        result = std::from_chars(text.data(), end, value, base);
    }
    // A number followed by anything else, such as "12x", stops short of the end and is refused; a
    // value too large for T sets ec. from_chars skips no leading spaces and takes no plus sign.
    if (text.empty() || result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return value;
}

std::string WithoutSpaces(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c != ' ') {
            out += c;
        }
    }
    return out;
}

// Reads into 64 bits first, so that 70000 is refused by the range check instead of wrapping to a
// 16-bit value.
std::optional<std::uint32_t> Parse16(const std::string& text, EValueFormat format)
{
    std::optional<std::int64_t> v;
    if (format == EValueFormat::kHex) {
        // from_chars does not know the "0x" prefix, so it is cut off here. A bare "0x" is not
        // taken as a prefix and then fails at the x.
        const bool prefixed = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
        v = Whole<std::int64_t>(prefixed ? text.substr(2) : text, 16);
    } else if (format == EValueFormat::kBinary) {
        // The spaces that Binary puts between groups are dropped before reading.
        v = Whole<std::int64_t>(WithoutSpaces(text), 2);
    } else {
        v = Whole<std::int64_t>(text, 10);
    }
    const std::int64_t low = format == EValueFormat::kSigned ? -32768 : 0;
    const std::int64_t high = format == EValueFormat::kSigned ? 32767 : 0xFFFF;
    if (!v || *v < low || *v > high) {
        return std::nullopt;
    }
    // Negative values become their two's complement word: -2 gives 0xFFFE.
    return static_cast<std::uint32_t>(*v) & 0xFFFF;
}

// Reads straight into the target type, whose limits from_chars checks: 4294967296 is refused as
// unsigned, 2147483648 as signed.
std::optional<std::uint32_t> Parse32(const std::string& text, EValueFormat format)
{
    if (format == EValueFormat::kFloat32) {
        const auto f = Whole<float>(text, 0);
        return f ? std::optional<std::uint32_t>(std::bit_cast<std::uint32_t>(*f)) : std::nullopt;
    }
    if (format == EValueFormat::kSigned32) {
        const auto v = Whole<std::int32_t>(text, 10);
        return v ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*v)) : std::nullopt;
    }
    return Whole<std::uint32_t>(text, 10);
}

std::optional<std::vector<std::uint16_t>> ParseAscii(const std::string& text)
{
    unsigned char buf[codec::kSendBufSize];
    int count = 0;
    // One register holds exactly two bytes, so text that yields fewer or more is refused.
    if (codec::ParseSendText(text, buf, &count) == nullptr || count != 2) {
        return std::nullopt;
    }
    // The first byte is the high one, as in Ascii: "AB" gives 0x4142.
    return std::vector<std::uint16_t>{static_cast<std::uint16_t>(buf[0] << 8 | buf[1])};
}

// The first digit of a register number: the MODBUS table the function reads or writes.
char TableDigit(int function)
{
    // The coil functions: read, write one and write several.
    if (function == 0x01 || function == 0x05 || function == 0x0F) {
        return '0';
    }
    if (function == 0x02) {
        return '1';
    }
    // Input registers have the digit 3; any function not named here counts as one on holding
    // registers.
    return function == 0x04 ? '3' : '4';
}

}  // namespace

int RegistersPerValue(EValueFormat format)
{
    const bool wide = format == EValueFormat::kUnsigned32 || format == EValueFormat::kSigned32 ||
                      format == EValueFormat::kFloat32;
    return wide ? 2 : 1;
}

// The order says how the value's bytes A B C D lie in the two registers. 0x12345678 comes from
// 0x1234 0x5678 as kAbcd, 0x5678 0x1234 as kCdab, 0x3412 0x7856 as kBadc and 0x7856 0x3412 as
// kDcba.
std::uint32_t Join32(std::uint16_t first, std::uint16_t second, EWordOrder order)
{
    switch (order) {
    case EWordOrder::kAbcd:
        // Widened before the shift, since a 16-bit operand would be promoted to int and a high bit
        // moved into its sign.
        return std::uint32_t{first} << 16 | second;
    case EWordOrder::kCdab:
        return std::uint32_t{second} << 16 | first;
    case EWordOrder::kBadc:
        return std::uint32_t{Swap(first)} << 16 | Swap(second);
    case EWordOrder::kDcba:
        return std::uint32_t{Swap(second)} << 16 | Swap(first);
    }
    return 0;
}

// The inverse of Join32: with the same order, joining the two registers gives the value back.
std::vector<std::uint16_t> Split32(std::uint32_t value, EWordOrder order)
{
    const auto high = static_cast<std::uint16_t>(value >> 16);
    const auto low = static_cast<std::uint16_t>(value & 0xFFFF);
    switch (order) {
    case EWordOrder::kAbcd:
        return {high, low};
    case EWordOrder::kCdab:
        return {low, high};
    case EWordOrder::kBadc:
        return {Swap(high), Swap(low)};
    case EWordOrder::kDcba:
        return {Swap(low), Swap(high)};
    }
    return {};
}

// `regs` must point to as many registers as RegistersPerValue gives; the second is read by the
// 32-bit formats alone, which are also the ones that use `order`.
std::string FormatValue(const std::uint16_t* regs, EValueFormat format, EWordOrder order)
{
    char buf[16];
    switch (format) {
    case EValueFormat::kUnsigned:
        return std::to_string(regs[0]);
    case EValueFormat::kSigned:
        return std::to_string(static_cast<std::int16_t>(regs[0]));
    case EValueFormat::kHex:
        std::snprintf(buf, sizeof buf, "0x%04X", regs[0]);
        return buf;
    case EValueFormat::kBinary:
        return Binary(regs[0]);
    case EValueFormat::kAscii:
        return Ascii(regs[0]);
    case EValueFormat::kUnsigned32:
        return std::to_string(Join32(regs[0], regs[1], order));
    case EValueFormat::kSigned32:
        return std::to_string(static_cast<std::int32_t>(Join32(regs[0], regs[1], order)));
    case EValueFormat::kFloat32:
        return Float(Join32(regs[0], regs[1], order));
    }
    return {};
}

std::optional<std::vector<std::uint16_t>> ParseValue(const std::string& text, EValueFormat format,
                                                     EWordOrder order)
{
    // ASCII text has its own escapes and length rule, so it bypasses the number parsers.
    if (format == EValueFormat::kAscii) {
        return ParseAscii(text);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    if (RegistersPerValue(format) == 1) {
        const auto v = Parse16(text, format);
        // The cast loses nothing, as Parse16 returns no more than 16 bits.
        return v ? std::optional(std::vector<std::uint16_t>{static_cast<std::uint16_t>(*v)}) : std::nullopt;
    }
    const auto v = Parse32(text, format);
    return v ? std::optional(Split32(*v, order)) : std::nullopt;
}

std::string FormatAddress(int address, int function, EAddressStyle style)
{
    if (style == EAddressStyle::kZeroBased) {
        return std::to_string(address);
    }
    if (style == EAddressStyle::kOneBased) {
        return std::to_string(address + 1);
    }
    char buf[16];
    // Four digits are the least, not the most: with function 3, address 0 gives "40001" and
    // address 65535 gives "465536".
    std::snprintf(buf, sizeof buf, "%c%04d", TableDigit(function), address + 1);
    return buf;
}

std::optional<int> ParseAddress(const std::string& text, int function, EAddressStyle style)
{
    std::optional<int> number;
    if (style == EAddressStyle::kRegisterNumber) {
        // The table's digit, then the 1-based number in at least four digits.
        if (text.size() < 5 || text[0] != TableDigit(function)) {
            return std::nullopt;
        }
        // For function 3, "40001" leaves "0001", number 1 and so address 0.
        number = Whole<int>(text.substr(1), 10);
    } else {
        number = Whole<int>(text, 10);
    }
    const int first = style == EAddressStyle::kZeroBased ? 0 : 1;
    // Both limits shift with the style, so the 1-based styles start at 1 and reach one number
    // beyond kLastAddress, the same addresses as the zero-based one.
    if (!number || *number < first || *number > kLastAddress + first) {
        return std::nullopt;
    }
    return *number - first;
}

}  // namespace polling
