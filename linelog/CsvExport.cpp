/*
 * Builds the CSV export as strings, one line at a time. CsvText puts CsvHeader before one
 * CsvLineAt for each frame, and CsvLineAt gathers the previous frame, the local offset and the
 * caller's values for CsvRow. Header, frame rows and note rows all end in AppendExtra, so the
 * columns line up as long as the caller gives one value for each name.
 */
#include "linelog/CsvExport.h"

#include "linelog/FrameText.h"

namespace linelog {

namespace {

constexpr const char* kFixedColumns = "index,time,delta_ms,direction,length,bytes,check,verdict";
constexpr const char* kLastColumn = "line_errors";
constexpr const char* kLineEnd = "\r\n";

std::string Field(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    // Quotes inside the text are doubled, so a"b,c becomes "a""b,c".
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

// Only the caller's texts pass through Field. `last` is written as it is, so it must hold no
// comma, quote or line break; LineErrors keeps to this by parting its marks with semicolons.
void AppendExtra(std::string& line, const std::vector<std::string>& extra, const std::string& last)
{
    for (const std::string& text : extra) line += ',' + Field(text);
    line += ',' + last + kLineEnd;
}

const char* CheckName(ECheck check)
{
    switch (check) {
    case ECheck::kModbusRtu: return "modbus_rtu";
    case ECheck::kHostLink: return "host_link";
    case ECheck::kNone: break;
    }
    return "";
}

const char* VerdictName(EVerdict verdict)
{
    switch (verdict) {
    case EVerdict::kOk: return "ok";
    case EVerdict::kBad: return "bad";
    case EVerdict::kNone: break;
    }
    return "";
}

}  // namespace

std::string DirectionToken(const CFrame& frame)
{
    // The path decides before the direction, since a tap frame has a direction too and would
    // otherwise come out as TX or RX.
    switch (frame.path) {
    case linedata::EPath::kAtoB:
        return "AB";
    case linedata::EPath::kBtoA:
        return "BA";
    case linedata::EPath::kPort:
        break;
    }
    return frame.direction == linedata::EDirection::kSent ? "TX" : "RX";
}

std::string CsvHeader(const std::vector<std::string>& extraNames)
{
    std::string line = kFixedColumns;
    AppendExtra(line, extraNames, kLastColumn);
    return line;
}

std::string CsvRow(const CFrame& frame, const CFrame* previous, int utcOffsetSeconds,
                   const std::vector<std::string>& extraValues)
{
    std::string line = std::to_string(frame.index) + ',' + IsoTime(frame.first.wallNs, utcOffsetSeconds);
    line += ',' + DeltaMs(frame, previous);
    line += ',' + DirectionToken(frame) + ',';
    line += std::to_string(frame.bytes.size()) + ',' + HexBytes(frame.bytes);
    line += std::string(",") + CheckName(frame.check) + ',' + VerdictName(frame.verdict);
    AppendExtra(line, extraValues, LineErrors(frame.marks));
    return line;
}

std::string CsvNoteRow(const CLineNote& note, std::size_t extraColumns)
{
    // The seven commas span the eight columns of kFixedColumns, with overrun in the fourth and the
    // count in the fifth. A change to those columns has to be made here as well.
    std::string line = ",,,overrun," + std::to_string(note.overruns) + ",,,";
    AppendExtra(line, std::vector<std::string>(extraColumns), "");
    return line;
}

std::string LineErrors(const std::vector<linedata::CMark>& marks)
{
    std::string text;
    for (const linedata::CMark& mark : marks) {
        if (!text.empty()) text += ';';
        text += std::to_string(mark.offset);
        text += mark.kind == linedata::EMarkKind::kBreak ? ":break" : ":error";
    }
    return text;
}

std::string CsvLineAt(const std::deque<CFrame>& frames, std::size_t nAt, const CCsvColumns& extra)
{
    const CFrame& frame = frames[nAt];
    // An unset function is not called, as an empty std::function would throw; the row then has no
    // extra fields, which fits only an empty list of names.
    const std::vector<std::string> values = extra.values ? extra.values(frame) : std::vector<std::string>{};
    // The offset is looked up for each frame, so a log that runs across a clock change shows each
    // row in its own local time.
    return CsvRow(frame, nAt == 0 ? nullptr : &frames[nAt - 1], LocalUtcOffset(frame.first.wallNs), values);
}

std::string CsvText(const std::deque<CFrame>& frames, const CCsvColumns& extra)
{
    std::string text = CsvHeader(extra.names);
    for (std::size_t i = 0; i < frames.size(); ++i) text += CsvLineAt(frames, i, extra);
    return text;
}

}  // namespace linelog
