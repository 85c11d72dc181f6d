/*
 * Feeds ParseSendText texts that mix plain bytes with backslash escapes and checks the bytes, the
 * count and the zero that follows them. Rows drive two parameterized tests: one for texts that
 * parse, where the return value is the caller's own buffer, and one for texts that are refused,
 * where it is null and the count keeps its old value. A separate test sits on the exact limit of
 * kSendBufSize - 1 result bytes plus the zero. Refusals and limit cases also look at guard bytes
 * behind the buffer, so a write past its end fails the test.
 */
#include "codec/SendText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using codec::kSendBufSize;
using codec::ParseSendText;
using Bytes = std::vector<unsigned char>;

// Not zero, so that even a lone terminating zero written one byte too far changes the guard.
constexpr unsigned char kGuard = 0xA5;
constexpr int kGuardBytes = 64;
// No valid count is negative, so a count that was never written cannot pass for an empty result of
// 0.
constexpr int kUntouched = -7;

// A send buffer with guard bytes behind it, to prove that nothing is written past its end.
struct GuardedBuf {
    // Fills the usable part as well: a zero found after the result was therefore written by the
    // parser and is not left over from an empty buffer.
    GuardedBuf() { m_bytes.fill(kGuard); }
    unsigned char* Data() { return m_bytes.data(); }
    bool GuardIntact() const
    {
        return std::all_of(m_bytes.begin() + kSendBufSize, m_bytes.end(),
                           [](unsigned char b) { return b == kGuard; });
    }
    std::array<unsigned char, kSendBufSize + kGuardBytes> m_bytes;
};

std::string Repeat(const std::string& piece, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

// The name becomes part of the test's name, so it must be letters, digits or underscores and
// unique within its group of rows.
struct ParseCase {
    const char* m_strName;
    std::string m_strText;
    Bytes m_result;
};

class ParseSendTextOk : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseSendTextOk, GivesBytesCountAndZeroAfter)
{
    const ParseCase& c = GetParam();
    GuardedBuf buf;
    int count = kUntouched;
    // Stops the test on a null return: count would still be -7, and the range built from it below
    // would run backwards.
    ASSERT_EQ(ParseSendText(c.m_strText, buf.Data(), &count), buf.Data());
    ASSERT_EQ(count, static_cast<int>(c.m_result.size()));
    EXPECT_EQ(Bytes(buf.Data(), buf.Data() + count), c.m_result);
    EXPECT_EQ(buf.Data()[count], 0);
    // An escape turns three characters into one byte and a backslash pair turns two into one, so a
    // result is never longer than its text: \41\42C has 7 characters and gives 3 bytes.
    EXPECT_LE(count, static_cast<int>(c.m_strText.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Escapes, ParseSendTextOk,
    testing::Values(
        ParseCase{"Plain", "AB", {0x41, 0x42}},
        ParseCase{"TwoEscapesThenPlain", "\\41\\42C", {0x41, 0x42, 0x43}},
        ParseCase{"DoubleBackslash", "\\\\", {0x5C}},
        ParseCase{"DoubleBackslashThenDigits", "\\\\41", {0x5C, 0x34, 0x31}},
        ParseCase{"BackslashThenEscape", "\\\\\\41", {0x5C, 0x41}},
        ParseCase{"FourBackslashes", "\\\\\\\\", {0x5C, 0x5C}},
        ParseCase{"LowerAndUpperHex", "\\0d\\0A", {0x0D, 0x0A}},
        ParseCase{"LowerFF", "\\ff", {0xFF}},
        ParseCase{"NoXPrefix", "\\x41", {0x04, 0x31}},
        ParseCase{"NonDigitFirst", "\\G1", {0x01}},
        ParseCase{"NonDigitSecond", "\\1G", {0x10}},
        ParseCase{"NoDigits", "\\ZZ", {0x00}},
        ParseCase{"BackslashAsSecondDigit", "\\A\\", {0xA0}},
        ParseCase{"SpaceCountsZero", "\\ 1", {0x01}},
        ParseCase{"EscapedZeroKeepsGoing", "\\00A", {0x00, 0x41}},
        ParseCase{"LineBreak", "12\r\n", {0x31, 0x32, 0x0D, 0x0A}},
        ParseCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.m_strName); });

// Pairs whose first byte is a code-page 936 lead byte (81..FE) are one character, and
// upper-casing leaves its second byte as it is.
INSTANTIATE_TEST_SUITE_P(
    GbkPairs, ParseSendTextOk,
    testing::Values(
        ParseCase{"Chinese", "\xD6\xD0", {0xD6, 0xD0}},
        ParseCase{"EscapeOfChinese", "\\\xD6\xD0", {0x00}},
        ParseCase{"BackslashAsTrailByte", "\xD0\\41", {0xD0, 0x41}},
        ParseCase{"LeadLowThenLower", "\\\x81" "a", {0x00}},
        ParseCase{"LeadLowThenUpper", "\\\x81" "A", {0x0A}},
        ParseCase{"LeadHighThenLower", "\\\xFE" "f", {0x00}},
        ParseCase{"LeadHighThenUpper", "\\\xFE" "F", {0x0F}},
        ParseCase{"LeadThenDigit", "\\\xB0" "7", {0x07}},
        ParseCase{"Byte80IsNoLead", "\\\x80" "a", {0x0A}},
        ParseCase{"ByteFFIsNoLead", "\\\xFF" "f", {0x0F}},
        ParseCase{"LetterThenLead", "\\a\xD6", {0xA0}}),
    [](const auto& info) { return std::string(info.param.m_strName); });

struct FailCase {
    const char* m_strName;
    std::string m_strText;
};

class ParseSendTextFails : public testing::TestWithParam<FailCase> {};

TEST_P(ParseSendTextFails, ReturnsNullAndLeavesCount)
{
    GuardedBuf buf;
    int count = kUntouched;
    EXPECT_EQ(ParseSendText(GetParam().m_strText, buf.Data(), &count), nullptr);
    EXPECT_EQ(count, kUntouched);
    // Only the bytes behind the buffer are checked; what a refused text leaves inside it is not
    // laid down here.
    EXPECT_TRUE(buf.GuardIntact());
}

// Each text ends before its last escape has two characters. Three backslashes are a complete pair,
// then an escape with nothing behind it; a good escape earlier in the text does not save the rest.
INSTANTIATE_TEST_SUITE_P(
    CutOffEscape, ParseSendTextFails,
    testing::Values(FailCase{"OneDigit", "\\4"},
                    FailCase{"LastByte", "abc\\"},
                    FailCase{"AfterEscape", "\\41\\"},
                    FailCase{"AfterBackslashPair", "\\\\\\"},
                    FailCase{"Alone", "\\"},
                    FailCase{"OneDigitAfterEscape", "\\41\\4"}),
    [](const auto& info) { return std::string(info.param.m_strName); });

// Results that need more than kSendBufSize - 1 bytes, also far more.
INSTANTIATE_TEST_SUITE_P(
    TooLong, ParseSendTextFails,
    testing::Values(FailCase{"Plain1024", std::string(1024, 'a')},
                    FailCase{"Escapes1024", Repeat("\\41", 1024)},
                    FailCase{"BackslashPairAt1024", std::string(1023, 'a') + "\\\\"},
                    FailCase{"Plain1000000", std::string(1'000'000, 'x')}),
    [](const auto& info) { return std::string(info.param.m_strName); });

TEST(ParseSendTextBound, FullBufferHoldsResultAndZero)
{
    struct Case {
        std::string m_strText;
        unsigned char m_last;
    };
    // Three ways to reach 1023 result bytes. The escape row needs 3 * 1023 = 3069 characters for
    // it, which shows that the limit counts result bytes and not the length of the text.
    const Case cases[] = {
        {std::string(1023, 'a'), 'a'},
        {Repeat("\\41", 1023), 0x41},
        {std::string(1022, 'a') + "\\\\", 0x5C},
    };
    for (const Case& c : cases) {
        GuardedBuf buf;
        int count = kUntouched;
        ASSERT_EQ(ParseSendText(c.m_strText, buf.Data(), &count), buf.Data());
        EXPECT_EQ(count, kSendBufSize - 1);
        // With 1023 bytes the last one stands at index 1022, and the zero takes index 1023, the
        // final byte of the buffer.
        EXPECT_EQ(buf.Data()[kSendBufSize - 2], c.m_last);
        EXPECT_EQ(buf.Data()[kSendBufSize - 1], 0);
        EXPECT_TRUE(buf.GuardIntact());
    }
}

}  // namespace
