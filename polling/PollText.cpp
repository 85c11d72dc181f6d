/*
 * Gives a frame's pairing, response time and decoding as text, for the window's cells and for the
 * export's columns. Both take the pair from the poll log; the window shows the text of
 * PairMarkText, the export its own fixed tokens.
 */
#include "polling/PollText.h"

#include <cstdio>

namespace polling {
namespace {

std::string Milliseconds(std::int64_t ns, const char* format)
{
    // Nanoseconds of 64 bits make at most 13 digits of milliseconds, so sign, point and decimals
    // fit.
    char text[32];
    std::snprintf(text, sizeof text, format, static_cast<double>(ns) / 1e6);
    return text;
}

// Tokens for programs that read the export, kept apart from the display text; an unpaired frame
// gives an empty one.
const char* CsvToken(EPairMark mark)
{
    switch (mark) {
    case EPairMark::kAnswered: return "answered";
    case EPairMark::kTimedOut: return "timeout";
    case EPairMark::kWaiting: return "waiting";
    case EPairMark::kReply: return "reply";
    case EPairMark::kEcho: return "echo";
    case EPairMark::kUnexpected: return "unexpected";
    case EPairMark::kOverlap: return "overlap";
    case EPairMark::kNone: break;
    }
    return "";
}

// The partner an overlapping reply names is only what it is read with, not its request.
bool ShowsPartner(const CPair& pair)
{
    return pair.partner != 0 && pair.mark != EPairMark::kOverlap;
}

}  // namespace

std::string PairCell(const CPair& pair)
{
    std::string text = PairMarkText(pair.mark);
    if (ShowsPartner(pair))
        text.append(" #").append(std::to_string(pair.partner));
    return text;
}

std::string ResponseCell(const CPair& pair)
{
    // A time of 0 is a real one and shows as "0.00"; a negative one means no reply.
    return pair.responseNs < 0 ? std::string() : Milliseconds(pair.responseNs, "%.2f");
}

std::vector<std::string> CsvCells(const CPollLog& log, std::uint64_t index)
{
    const CPair pair = log.PairOf(index);
    std::string token = CsvToken(pair.mark);
    if (ShowsPartner(pair))
        token.append(":").append(std::to_string(pair.partner));
    // Null for a frame no longer held, which leaves the decoded cell empty.
    const CFrameNote* note = log.Note(index);
    return {token, pair.responseNs < 0 ? std::string() : Milliseconds(pair.responseNs, "%.3f"),
            note ? note->text : std::string()};
}

linelog::CCsvColumns ExportColumns(const CPollLog& log)
{
    // The cells are made when the function is called for a frame, so they show the marks of that
    // moment.
    return {{"pair", "response_ms", "decoded"},
            [&log](const linelog::CFrame& frame) { return CsvCells(log, frame.index); }};
}

}  // namespace polling
