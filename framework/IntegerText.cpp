/*
 * Reads a whole decimal int from text with optional blanks around it and an optional sign, and
 * gives nothing for other input.
 */
#include "framework/IntegerText.h"

#include <charconv>

std::optional<int> ParseIntegerText(std::string_view text)
{
    constexpr std::string_view kBlanks = " \t";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    // from_chars takes a minus sign but not a plus sign.
    if (text.front() == '+' && text.size() > 1 && text[1] != '-')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing must reach the end: "12x" stops at the x and is refused, as is a number outside
    // int's range.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}
