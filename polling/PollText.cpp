#include "polling/PollText.h"

#include <cstdio>

namespace polling {
namespace {

std::string Milliseconds(std::int64_t ns, const char* format)
{
    char text[32];
    std::snprintf(text, sizeof text, format, static_cast<double>(ns) / 1e6);
    return text;
}

const char* CsvToken(PairMark mark)
{
    switch (mark) {
    case PairMark::Answered: return "answered";
    case PairMark::TimedOut: return "timeout";
    case PairMark::Waiting: return "waiting";
    case PairMark::Reply: return "reply";
    case PairMark::Echo: return "echo";
    case PairMark::Unexpected: return "unexpected";
    case PairMark::Overlap: return "overlap";
    case PairMark::None: break;
    }
    return "";
}

// The partner an overlapping reply names is only what it is read with, not its request.
bool ShowsPartner(const Pair& pair)
{
    return pair.partner != 0 && pair.mark != PairMark::Overlap;
}

}  // namespace

std::string PairCell(const Pair& pair)
{
    std::string text = PairMarkText(pair.mark);
    if (ShowsPartner(pair))
        text.append(" #").append(std::to_string(pair.partner));
    return text;
}

std::string ResponseCell(const Pair& pair)
{
    return pair.responseNs < 0 ? std::string() : Milliseconds(pair.responseNs, "%.2f");
}

std::vector<std::string> CsvCells(const CPollLog& log, std::uint64_t index)
{
    const Pair pair = log.PairOf(index);
    std::string token = CsvToken(pair.mark);
    if (ShowsPartner(pair))
        token.append(":").append(std::to_string(pair.partner));
    const FrameNote* note = log.Note(index);
    return {token, pair.responseNs < 0 ? std::string() : Milliseconds(pair.responseNs, "%.3f"),
            note ? note->text : std::string()};
}

linelog::CsvColumns ExportColumns(const CPollLog& log)
{
    return {{"pair", "response_ms", "decoded"},
            [&log](const linelog::Frame& frame) { return CsvCells(log, frame.index); }};
}

}  // namespace polling
