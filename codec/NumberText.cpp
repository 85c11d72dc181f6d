#include "codec/NumberText.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace codec {
namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipSpace(std::string_view text, std::size_t i)
{
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    return i;
}

std::size_t SkipDigits(std::string_view text, std::size_t i)
{
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    return i;
}

// Takes an optional sign at `i`; returns whether it was a minus.
bool TakeSign(std::string_view text, std::size_t& i)
{
    if (i >= text.size() || (text[i] != '+' && text[i] != '-'))
        return false;
    return text[i++] == '-';
}

// The unsigned decimal number at the start of `text`, in the parts that tell its magnitude.
struct DecimalParts {
    std::string_view m_strInt;
    std::string_view m_strFrac;
    std::string_view m_strExp;  // digits only
    bool m_bExpNegative = false;
    std::size_t m_nLength = 0;  // 0: no number
};

DecimalParts ScanDecimal(std::string_view text)
{
    DecimalParts parts;
    std::size_t i = SkipDigits(text, 0);
    parts.m_strInt = text.substr(0, i);
    if (i < text.size() && text[i] == '.') {
        const std::size_t fracEnd = SkipDigits(text, i + 1);
        parts.m_strFrac = text.substr(i + 1, fracEnd - i - 1);
        i = fracEnd;
    }
    if (parts.m_strInt.empty() && parts.m_strFrac.empty())
        return parts;
    // An exponent mark belongs to the number only when digits follow it.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        const bool bNegative = TakeSign(text, j);
        const std::size_t expEnd = SkipDigits(text, j);
        if (expEnd > j) {
            parts.m_strExp = text.substr(j, expEnd - j);
            parts.m_bExpNegative = bNegative;
            i = expEnd;
        }
    }
    parts.m_nLength = i;
    return parts;
}

// Whether a number that does not fit a float is too large (else too small): the sign of the
// power of ten of its first nonzero digit, which for such a number is far from 0.
bool IsTooLarge(const DecimalParts& parts)
{
    constexpr long long kExpCap = 1'000'000'000;
    long long exponent = 0;
    for (char c : parts.m_strExp)
        exponent = std::min(kExpCap, exponent * 10 + (c - '0'));
    if (parts.m_bExpNegative)
        exponent = -exponent;
    const std::size_t intLead = parts.m_strInt.find_first_not_of('0');
    if (intLead != std::string_view::npos)
        return static_cast<long long>(parts.m_strInt.size() - intLead - 1) + exponent > 0;
    const std::size_t fracLead = parts.m_strFrac.find_first_not_of('0');
    return -static_cast<long long>(fracLead + 1) + exponent > 0;
}

}  // namespace

std::int32_t ScanInt(std::string_view text)
{
    std::size_t i = SkipSpace(text, 0);
    const bool bNegative = TakeSign(text, i);
    std::uint32_t value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    if (bNegative)
        value = 0u - value;
    return static_cast<std::int32_t>(value);
}

float ScanFloat(std::string_view text)
{
    std::size_t i = SkipSpace(text, 0);
    const bool bNegative = TakeSign(text, i);
    const std::string_view number = text.substr(i);
    const DecimalParts parts = ScanDecimal(number);
    if (parts.m_nLength == 0)
        return 0.0f;
    float value = 0.0f;
    const char* first = number.data();
    const auto result = std::from_chars(first, first + parts.m_nLength, value);
    if (result.ec == std::errc::result_out_of_range)
        value = IsTooLarge(parts) ? std::numeric_limits<float>::infinity() : 0.0f;
    return bNegative ? -value : value;
}

}  // namespace codec
