// Profile text fed any file and any entry. The input is five fields split at NUL bytes:
// section, key, value, a second section and key, and the rest is the file. Setting the entry
// and finding it again gives the value back (blanks trimmed), a refusal happens only for the
// entries that the header names, and the write changes nothing but the entry's own line: no
// line break of the file goes, at most three come, and any other entry reads as before.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/ProfileText.h"
#include "fuzz/FuzzRequire.h"

namespace {

std::string_view Trim(std::string_view s)
{
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool HasAny(std::string_view s, std::string_view bytes)
{
    return s.find_first_of(bytes) != std::string_view::npos;
}

bool IsRefusedName(std::string_view name)
{
    return name.empty() || Trim(name).size() != name.size() || HasAny(name, "\r\n");
}

bool IsRefused(std::string_view section, std::string_view key, std::string_view value)
{
    return IsRefusedName(section) || HasAny(section, "]") || IsRefusedName(key) ||
           HasAny(key, "=") || key.front() == '[' || key.front() == ';' || HasAny(value, "\r\n");
}

// Upper-cases ASCII letters, leaving the second byte of a double-byte character as it is.
std::string Folded(std::string_view name)
{
    std::string folded(name);
    for (std::size_t i = 0; i < folded.size(); ++i) {
        const auto b = static_cast<unsigned char>(folded[i]);
        if (b >= 'a' && b <= 'z')
            folded[i] = static_cast<char>(b - 'a' + 'A');
        else if (b >= 0x81 && b <= 0xFE)
            ++i;
    }
    return folded;
}

// Outside the common prefix and suffix of the two files, the old file may only lose bytes of
// one line, and the new one gain at most a new section, its key and one line break.
void CheckOnlyTheEntryChanged(std::string_view before, std::string_view after)
{
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const std::string_view lost = before.substr(prefix, before.size() - prefix - suffix);
    const std::string_view gained = after.substr(prefix, after.size() - prefix - suffix);
    Require(!HasAny(lost, "\n"));
    std::size_t nBreaks = 0;
    for (char c : gained)
        nBreaks += c == '\n';
    Require(nBreaks <= 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::array<std::string_view, 5> fields;
    for (std::string_view& field : fields) {
        const std::size_t end = rest.find('\0');
        if (end == std::string_view::npos)
            return 0;
        field = rest.substr(0, end);
        rest.remove_prefix(end + 1);
    }
    const auto [section, key, value, otherSection, otherKey] = fields;
    const std::string_view file = rest;

    const std::optional<std::string> otherBefore = FindProfileValue(file, otherSection, otherKey);
    if (otherBefore)
        ParseProfileInt(*otherBefore);
    const std::optional<std::string> after = SetProfileValue(file, section, key, value);
    Require(after.has_value() != IsRefused(section, key, value));
    if (!after)
        return 0;
    Require(FindProfileValue(*after, section, key) == std::string(Trim(value)));
    CheckOnlyTheEntryChanged(file, *after);
    const bool bSameEntry = Folded(section) == Folded(otherSection) && Folded(key) == Folded(otherKey);
    if (!bSameEntry)
        Require(FindProfileValue(*after, otherSection, otherKey) == otherBefore);
    return 0;
}
