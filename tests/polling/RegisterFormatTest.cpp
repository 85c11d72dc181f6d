/*
 * Checks the conversions between registers or addresses and the text a user sees or types. Values
 * and addresses are mostly tested from tables whose rows run both ways, so the formatter and the
 * parser have to agree on one spelling. Further tests cover what the parsers take beyond that
 * spelling and what they must refuse, which they show by returning no value.
 */
#include "polling/RegisterFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace polling {
namespace {

using Regs = std::vector<std::uint16_t>;

// The registers stand in the order of their addresses. FormatValue gets a bare pointer to them and
// no count, so a row with a 32-bit format must hold two; the word order matters only there.
struct ValueCase {
    Regs regs;
    EValueFormat format;
    EWordOrder order;
    std::string text;
};

// Each row both ways: the registers show as the text, and the text writes the registers.
const ValueCase kValues[] = {
    {{0xFFFF}, EValueFormat::kUnsigned, EWordOrder::kAbcd, "65535"},
    {{0xFFFF}, EValueFormat::kSigned, EWordOrder::kAbcd, "-1"},
    {{0x8000}, EValueFormat::kSigned, EWordOrder::kAbcd, "-32768"},
    {{0x00AB}, EValueFormat::kHex, EWordOrder::kAbcd, "0x00AB"},
    {{0x0005}, EValueFormat::kBinary, EWordOrder::kAbcd, "0000 0000 0000 0101"},
    {{0x4142}, EValueFormat::kAscii, EWordOrder::kAbcd, "AB"},
    {{0x0D5C}, EValueFormat::kAscii, EWordOrder::kAbcd, "\\0D\\5C"},
    {{0x4049, 0x0FD0}, EValueFormat::kFloat32, EWordOrder::kAbcd, "3.14159"},
    {{0x0FD0, 0x4049}, EValueFormat::kFloat32, EWordOrder::kCdab, "3.14159"},
    {{0x4940, 0xD00F}, EValueFormat::kFloat32, EWordOrder::kBadc, "3.14159"},
    {{0xD00F, 0x4940}, EValueFormat::kFloat32, EWordOrder::kDcba, "3.14159"},
    {{0xC020, 0x0000}, EValueFormat::kFloat32, EWordOrder::kAbcd, "-2.5"},
    {{0x0001, 0x0002}, EValueFormat::kUnsigned32, EWordOrder::kAbcd, "65538"},
    {{0x0002, 0x0001}, EValueFormat::kUnsigned32, EWordOrder::kCdab, "65538"},
    {{0x0100, 0x0200}, EValueFormat::kUnsigned32, EWordOrder::kBadc, "65538"},
    {{0x0200, 0x0100}, EValueFormat::kUnsigned32, EWordOrder::kDcba, "65538"},
    {{0xFFFF, 0xFFFE}, EValueFormat::kSigned32, EWordOrder::kAbcd, "-2"},
    {{0xFFFE, 0xFFFF}, EValueFormat::kSigned32, EWordOrder::kCdab, "-2"},
};

TEST(RegisterFormat, KnownValuesBothWays)
{
    // 3.14159 is the float 0x40490FD0. kAbcd keeps it as 4049 0FD0, kCdab swaps the registers,
    // kBadc swaps the bytes inside each, and kDcba does both, D00F 4940. In ASCII the backslash is
    // escaped like the unprintable 0x0D, so that a shown escape reads back as one byte.
    for (const ValueCase& c : kValues) {
        EXPECT_EQ(FormatValue(c.regs.data(), c.format, c.order), c.text);
        EXPECT_EQ(ParseValue(c.text, c.format, c.order), c.regs) << c.text;
    }
}

TEST(RegisterFormat, ReadsTheUsualSpellingsOfATypedValue)
{
    // The parser takes more than FormatValue writes: lower case, no 0x, and fewer digits, which
    // fill the register from the right.
    EXPECT_EQ(ParseValue("ab", EValueFormat::kHex, EWordOrder::kAbcd), Regs{0x00AB});
    EXPECT_EQ(ParseValue("101", EValueFormat::kBinary, EWordOrder::kAbcd), Regs{0x0005});
    EXPECT_EQ(ParseValue("4294967295", EValueFormat::kUnsigned32, EWordOrder::kCdab), (Regs{0xFFFF, 0xFFFF}));
}

TEST(RegisterFormat, RefusesWhatIsNotOneValueInRange)
{
    // Several rows are one past the end of a range, such as 32768 for signed. -1 must not wrap to
    // 65535, characters left over refuse the whole text, and ASCII needs exactly the two
    // characters of a register.
    const std::pair<std::string, EValueFormat> bad[] = {
        {"", EValueFormat::kUnsigned},        {"65536", EValueFormat::kUnsigned},
        {"-1", EValueFormat::kUnsigned},      {"32768", EValueFormat::kSigned},
        {"12x", EValueFormat::kUnsigned},     {"0x10000", EValueFormat::kHex},
        {"102", EValueFormat::kBinary},       {"4294967296", EValueFormat::kUnsigned32},
        {"2147483648", EValueFormat::kSigned32}, {"1.5.2", EValueFormat::kFloat32},
        {"A", EValueFormat::kAscii},          {"ABC", EValueFormat::kAscii},
    };
    for (const auto& [text, format] : bad) {
        EXPECT_FALSE(ParseValue(text, format, EWordOrder::kAbcd).has_value()) << text;
    }
}

TEST(RegisterFormat, AddressesInEachNumbering)
{
    struct Case {
        int address;
        int function;
        EAddressStyle style;
        const char* text;
    };
    // A register number is the table's digit, chosen by the function, then the address plus one in
    // at least four digits: 9998 gives 49999, and 9999 needs a fifth digit, 410000. Functions 0x03
    // and 0x10 share the digit 4.
    const Case cases[] = {
        {0, 0x03, EAddressStyle::kZeroBased, "0"},       {0, 0x03, EAddressStyle::kOneBased, "1"},
        {0, 0x03, EAddressStyle::kRegisterNumber, "40001"}, {9998, 0x10, EAddressStyle::kRegisterNumber, "49999"},
        {9999, 0x03, EAddressStyle::kRegisterNumber, "410000"}, {65535, 0x03, EAddressStyle::kRegisterNumber, "465536"},
        {4, 0x01, EAddressStyle::kRegisterNumber, "00005"}, {4, 0x02, EAddressStyle::kRegisterNumber, "10005"},
        {4, 0x04, EAddressStyle::kRegisterNumber, "30005"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatAddress(c.address, c.function, c.style), c.text);
        EXPECT_EQ(ParseAddress(c.text, c.function, c.style), c.address) << c.text;
    }
}

TEST(RegisterFormat, TypedAddressesThatAreNone)
{
    struct Case {
        const char* text;
        int function;
        EAddressStyle style;
    };
    const Case cases[] = {
        {"", 0x03, EAddressStyle::kZeroBased},        {"-1", 0x03, EAddressStyle::kZeroBased},
        {"65536", 0x03, EAddressStyle::kZeroBased},   {"1x", 0x03, EAddressStyle::kZeroBased},
        {"0", 0x03, EAddressStyle::kOneBased},        {"65537", 0x03, EAddressStyle::kOneBased},
        // Another table's number, the table's digit alone, number 0, and past the table.
        {"30001", 0x03, EAddressStyle::kRegisterNumber}, {"40001", 0x01, EAddressStyle::kRegisterNumber},
        {"4", 0x03, EAddressStyle::kRegisterNumber},  {"40000", 0x03, EAddressStyle::kRegisterNumber},
        {"465537", 0x03, EAddressStyle::kRegisterNumber}, {"1", 0x03, EAddressStyle::kRegisterNumber},
        {"4001", 0x03, EAddressStyle::kRegisterNumber},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ParseAddress(c.text, c.function, c.style).has_value()) << c.text;
    }
    // Five digits after the table's digit are taken for a low address too, though FormatAddress
    // writes 40001 for it.
    EXPECT_EQ(ParseAddress("400001", 0x03, EAddressStyle::kRegisterNumber), 0);
}

}  // namespace
}  // namespace polling
