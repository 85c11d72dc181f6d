/*
 * Checks how ScanInt and ScanFloat turn typed text into numbers, including text that is malformed,
 * out of range or empty. Two tables pair a text with its expected value, and one loop per table
 * runs the scanner over it and names the failing text. A last test repeats a few scans under a
 * locale with a decimal comma, which must not change the result.
 */
#include "codec/NumberText.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <bit>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

namespace {

using codec::ScanFloat;
using codec::ScanInt;

struct IntCase {
    std::string m_strText;
    std::int32_t m_nValue;
};

// Reading stops at the first character that does not fit, and no digits give 0. Values too large
// wrap modulo 2 to the 32: 4294967297 is 2^32 + 1 and gives 1, while -2147483649 comes round to
// 2147483647.
const IntCase kIntCases[] = {
    {"99", 99},
    {"-1", -1},
    {" +7", 7},
    {" \t\n\v\f\r42", 42},
    {"12abc", 12},
    {"0x1F", 0},
    {"", 0},
    {"abc", 0},
    {"-", 0},
    {"+", 0},
    {"- 5", 0},
    {"1 2", 1},
    {"1,5", 1},
    {"2147483647", 2147483647},
    {"-2147483648", std::numeric_limits<std::int32_t>::min()},
    {"2147483648", std::numeric_limits<std::int32_t>::min()},
    {"4294967297", 1},
    {"-2147483649", 2147483647},
    {"99999999999999999999", 0x630FFFFF},
    {"00000000000000000000123", 123},
};

TEST(ScanInt, ReadsAsDecimalConversionWithWrap)
{
    for (const IntCase& c : kIntCases)
        EXPECT_EQ(ScanInt(c.m_strText), c.m_nValue) << '"' << c.m_strText << '"';
}

struct FloatCase {
    std::string m_strText;
    float m_value;
};

const float kInf = std::numeric_limits<float>::infinity();
const float kMinDenormal = std::numeric_limits<float>::denorm_min();

// An exponent without digits is dropped, so "1e+" is 1. Overflow gives infinity and underflow a
// zero that keeps its sign, but a zero mantissa stays 0 under a huge exponent. 16777217 is 2^24 +
// 1, halfway between two floats, and rounds to the even 16777216.
const FloatCase kFloatCases[] = {
    {"1.5", 1.5f},
    {"-2.5", -2.5f},
    {"0.1", 0.1f},
    {" +7", 7.0f},
    {"1,5", 1.0f},
    {".5", 0.5f},
    {"5.", 5.0f},
    {"1e3", 1000.0f},
    {"2.5E-1", 0.25f},
    {"1e+2x", 100.0f},
    {"1e", 1.0f},
    {"1e+", 1.0f},
    {"1e-", 1.0f},
    {"1ex", 1.0f},
    {".", 0.0f},
    {"-", 0.0f},
    {"", 0.0f},
    {"-.e1", 0.0f},
    {"0x10", 0.0f},
    {"inf", 0.0f},
    {"nan", 0.0f},
    {"-0", -0.0f},
    {"3.4028235e38", std::numeric_limits<float>::max()},
    {"3.5e38", kInf},
    {"-1e39", -kInf},
    {"1e99999999999999999999", kInf},
    {"0.0001e40000", kInf},
    {"1.4e-45", kMinDenormal},
    {"1e-46", 0.0f},
    {"-1e-50", -0.0f},
    {"1000e-99999999999", 0.0f},
    {"0e99999999999", 0.0f},
    {"16777217", 16777216.0f},
};

// Compared by bit pattern, so that -0 and 0 differ and infinities compare.
TEST(ScanFloat, ReadsDecimalFormOnly)
{
    for (const FloatCase& c : kFloatCases)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(ScanFloat(c.m_strText)),
                  std::bit_cast<std::uint32_t>(c.m_value))
            << '"' << c.m_strText << "\" gave " << ScanFloat(c.m_strText);
}

// A locale whose decimal separator is a comma, built by the test into a directory of its own (few
// machines have one installed); LOCPATH points setlocale at it.
class CommaLocale {
public:
    CommaLocale()
    {
        // A writable array, because mkdtemp() puts the name it chose in place of the X's.
        char dir[] = "/tmp/parvolin-locale-XXXXXX";
        if (mkdtemp(dir) == nullptr)
            return;
        m_dir = dir;
        // The output directory carries the locale's name, since setlocale() looks for that name
        // under LOCPATH.
        const std::string command = "localedef -i de_DE -f UTF-8 " + m_dir.string() + "/de_DE.UTF-8";
        if (std::system(command.c_str()) == 0)
            m_bBuilt = setenv("LOCPATH", dir, 1) == 0;
    }
    ~CommaLocale()
    {
        unsetenv("LOCPATH");
        // Empty when mkdtemp() failed, and then there is nothing to remove.
        if (!m_dir.empty())
            std::filesystem::remove_all(m_dir);
    }
    bool Built() const { return m_bBuilt; }

private:
    std::filesystem::path m_dir;
    bool m_bBuilt = false;
};

TEST(ScanFloat, IgnoresLocaleDecimalComma)
{
    const CommaLocale locale;
    ASSERT_TRUE(locale.Built()) << "localedef could not build de_DE.UTF-8 (Debian package locales)";
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, because a later setlocale() may overwrite the string it returned.
    const std::string saved = previous ? previous : "C";
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    // Without a comma in force the scans below would prove nothing.
    ASSERT_EQ(std::localeconv()->decimal_point, std::string(","));
    const float comma = ScanFloat("1,5");
    const float point = ScanFloat("1.5");
    // In this locale the point groups thousands, yet the scan must stop at it and give 1, not
    // 1234.
    const std::int32_t integer = ScanInt("1.234");
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(comma, 1.0f);
    EXPECT_EQ(point, 1.5f);
    EXPECT_EQ(integer, 1);
}

}  // namespace
