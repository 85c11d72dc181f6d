#include "framework/ProfileText.h"

#include <cstdint>

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view s)
{
    const std::size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

bool IsLeadByte(unsigned char b)
{
    return b >= 0x81 && b <= 0xFE;
}

unsigned char FoldAscii(unsigned char b)
{
    return (b >= 'a' && b <= 'z') ? static_cast<unsigned char>(b - 'a' + 'A') : b;
}

// Names compare ignoring the case of ASCII letters; the second byte of a double-byte
// character is compared as it is, since folding it would make two different characters equal.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (FoldAscii(ca) != FoldAscii(cb))
            return false;
        if (IsLeadByte(ca) && i + 1 < a.size()) {
            ++i;
            if (a[i] != b[i])
                return false;
        }
    }
    return true;
}

enum class LineKind { Blank, Comment, Section, Key, Other };

struct Line {
    std::size_t end = 0;    // offset after its text, before its line break
    std::size_t next = 0;   // offset of the next line
    LineKind kind = LineKind::Other;
    std::string_view name;   // section name or key, trimmed
    std::string_view value;  // key value, trimmed
};

void Classify(std::string_view text, Line& line)
{
    const std::string_view t = Trim(text);
    if (t.empty()) {
        line.kind = LineKind::Blank;
    } else if (t.front() == ';') {
        line.kind = LineKind::Comment;
    } else if (t.front() == '[') {
        const std::size_t close = t.find(']');
        if (close != std::string_view::npos) {
            line.kind = LineKind::Section;
            line.name = Trim(t.substr(1, close - 1));
        }
    } else if (const std::size_t eq = t.find('='); eq != std::string_view::npos) {
        line.kind = LineKind::Key;
        line.name = Trim(t.substr(0, eq));
        line.value = Trim(t.substr(eq + 1));
    }
}

// The line from `begin`, at its start or after its leading blanks, classified.
Line LineAt(std::string_view file, std::size_t begin)
{
    std::size_t next = file.find('\n', begin);
    next = (next == std::string_view::npos) ? file.size() : next + 1;
    Line line;
    line.end = next;
    line.next = next;
    if (line.end > begin && file[line.end - 1] == '\n')
        --line.end;
    if (line.end > begin && file[line.end - 1] == '\r')
        --line.end;
    Classify(file.substr(begin, line.end - begin), line);
    return line;
}

std::size_t NextLineStart(std::string_view file, std::size_t from)
{
    const std::size_t lf = file.find('\n', from);
    return lf == std::string_view::npos ? file.size() : lf + 1;
}

// Past blank lines, LF or CR LF, and the blanks that open the next line, in one go.
std::size_t SkipBlankLines(std::string_view file, std::size_t from)
{
    std::size_t i = from;
    while (i < file.size()) {
        const char c = file[i];
        if (c == ' ' || c == '\t' || c == '\n')
            ++i;
        else if (c == '\r' && i + 1 < file.size() && file[i + 1] == '\n')
            i += 2;
        else
            break;
    }
    return i;
}

std::size_t LastLineBegin(std::string_view file)
{
    const std::size_t last = file.size() - 1;  // a final line feed ends the last line
    const std::size_t lf = last == 0 ? std::string_view::npos : file.rfind('\n', last - 1);
    return lf == std::string_view::npos ? 0 : lf + 1;
}

// Where a key stands, or would go, in a file.
struct Place {
    bool bSection = false;  // the section exists
    std::optional<Line> keyLine;
    Line lastEntry;         // the section's last key line, else its header
};

// Only section headers, and key lines inside the section, can change the outcome; every
// other line is passed over with one search for its end, so a search costs little more than
// reading the file once and keeps nothing per line.
Place Locate(std::string_view file, std::string_view section, std::string_view key)
{
    Place place;
    bool bInside = false;
    for (std::size_t begin = SkipBlankLines(file, 0); begin < file.size();
         begin = SkipBlankLines(file, begin)) {
        const char first = file[begin];
        if (first != '[' && (!bInside || first == ';')) {
            begin = NextLineStart(file, begin);
            continue;
        }
        const Line line = LineAt(file, begin);
        begin = line.next;
        if (line.kind == LineKind::Section) {
            if (bInside)
                break;
            bInside = SameName(line.name, section);
            place.bSection = bInside;
            place.lastEntry = line;
            continue;
        }
        if (!bInside || line.kind != LineKind::Key)
            continue;
        place.lastEntry = line;
        if (SameName(line.name, key)) {
            place.keyLine = line;
            break;
        }
    }
    return place;
}

bool HasLineBreak(std::string_view s)
{
    return s.find_first_of("\r\n") != std::string_view::npos;
}

bool IsWritableName(std::string_view name)
{
    return !name.empty() && Trim(name).size() == name.size() && !HasLineBreak(name);
}

bool IsWritableEntry(std::string_view section, std::string_view key, std::string_view value)
{
    return IsWritableName(section) && section.find(']') == std::string_view::npos &&
           IsWritableName(key) && key.find('=') == std::string_view::npos && key.front() != '[' &&
           key.front() != ';' && !HasLineBreak(value);
}

// Added lines take the line break of the line they follow, so that they match their
// neighbours; a last line without one gives that of the file's first line.
std::string_view LineBreakOf(std::string_view file, const Line* pLine)
{
    std::size_t lf = file.find('\n');
    if (pLine && file.substr(pLine->end, pLine->next - pLine->end).find('\n') != std::string_view::npos)
        lf = pLine->next - 1;
    return (lf != std::string_view::npos && lf > 0 && file[lf - 1] == '\r') ? "\r\n" : "\n";
}

// What ends a last line that has no line feed: a final CR is read as the first half of a
// CR LF, so only the LF is added; a whole break after it would put the CR into the line.
std::string_view BreakToEnd(std::string_view file, std::string_view lineBreak)
{
    return (!file.empty() && file.back() == '\r') ? "\n" : lineBreak;
}

}  // namespace

std::optional<std::string> FindProfileValue(std::string_view fileBytes, std::string_view section,
                                            std::string_view key)
{
    const Place place = Locate(fileBytes, section, key);
    if (!place.keyLine)
        return std::nullopt;
    return std::string(place.keyLine->value);
}

std::optional<std::string> SetProfileValue(std::string_view fileBytes, std::string_view section,
                                           std::string_view key, std::string_view value)
{
    if (!IsWritableEntry(section, key, value))
        return std::nullopt;
    const Place place = Locate(fileBytes, section, key);
    std::optional<Line> lastLine;
    if (!place.bSection && !fileBytes.empty())
        lastLine = LineAt(fileBytes, LastLineBegin(fileBytes));
    const Line* pAfter = place.bSection ? &place.lastEntry : (lastLine ? &*lastLine : nullptr);
    const std::string_view lineBreak = LineBreakOf(fileBytes, pAfter);
    std::string result(fileBytes);
    if (place.keyLine) {
        const Line& line = *place.keyLine;
        // The key keeps its spelling; only what follows it changes.
        const std::size_t keyEnd = std::size_t(line.name.data() - fileBytes.data()) + line.name.size();
        result.replace(keyEnd, line.end - keyEnd, "=" + std::string(value));
    } else if (place.bSection) {
        const Line& last = place.lastEntry;
        const std::string entry = std::string(key) + "=" + std::string(value);
        if (fileBytes[last.next - 1] == '\n')
            result.insert(last.next, entry + std::string(lineBreak));
        else
            result.insert(last.next, std::string(BreakToEnd(fileBytes, lineBreak)) + entry);
    } else {
        if (!result.empty() && result.back() != '\n')
            result += BreakToEnd(result, lineBreak);
        result += "[" + std::string(section) + "]" + std::string(lineBreak);
        result += std::string(key) + "=" + std::string(value) + std::string(lineBreak);
    }
    return result;
}

int ParseProfileInt(std::string_view value)
{
    std::string_view s = value.substr(std::min(value.size(), value.find_first_not_of(kBlanks)));
    bool bNegative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        bNegative = s.front() == '-';
        s.remove_prefix(1);
    }
    std::uint32_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            break;
        n = n * 10u + std::uint32_t(c - '0');
    }
    return static_cast<int>(bNegative ? 0u - n : n);
}
