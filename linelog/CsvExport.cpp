#include "linelog/CsvExport.h"

#include "codec/HexDigits.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace linelog {

namespace {

constexpr const char* kFixedColumns = "index,time,delta_ms,direction,length,bytes,check,verdict";
constexpr const char* kLastColumn = "line_errors";
constexpr const char* kLineEnd = "\r\n";

std::string Field(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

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

// "+hh:mm" or "-hh:mm".
std::string OffsetText(int utcOffsetSeconds)
{
    const int minutes = std::abs(utcOffsetSeconds) / 60;
    char text[8];
    std::snprintf(text, sizeof text, "%c%02d:%02d", utcOffsetSeconds < 0 ? '-' : '+',
                  minutes / 60 % 100, minutes % 60);
    return text;
}

}  // namespace

std::string DirectionToken(const CFrame& frame)
{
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

std::string IsoTime(std::int64_t wallNs, int utcOffsetSeconds)
{
    using namespace std::chrono;
    const sys_time<milliseconds> local =
        floor<milliseconds>(sys_time<nanoseconds>(nanoseconds(wallNs))) + seconds(utcOffsetSeconds);
    const sys_days day = floor<days>(local);
    const year_month_day date(day);
    const hh_mm_ss<milliseconds> time(local - day);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03d", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), int(time.hours().count()),
                  int(time.minutes().count()), int(time.seconds().count()),
                  int(time.subseconds().count()));
    return text + OffsetText(utcOffsetSeconds);
}

std::string DeltaMs(const CFrame& frame, const CFrame* previous)
{
    if (!previous) return {};
    const std::int64_t ns = frame.first.monoNs - previous->first.monoNs;
    // Hundredths of a millisecond, half away from zero.
    const std::int64_t hundredths = (ns >= 0 ? ns + 5000 : ns - 5000) / 10000;
    const std::int64_t whole = std::llabs(hundredths);
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld.%02lld", hundredths < 0 ? "-" : "",
                  static_cast<long long>(whole / 100), static_cast<long long>(whole % 100));
    return text;
}

std::string HexBytes(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    text.reserve(bytes.size() * 3);
    for (const std::uint8_t byte : bytes) {
        if (!text.empty()) text += ' ';
        codec::AppendHexByte(text, byte);
    }
    return text;
}

int LocalUtcOffset(std::int64_t wallNs)
{
    const std::time_t seconds = static_cast<std::time_t>(wallNs / 1'000'000'000);
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return 0;
    return static_cast<int>(local.tm_gmtoff);
}

std::string CsvLineAt(const std::deque<CFrame>& frames, std::size_t nAt, const CCsvColumns& extra)
{
    const CFrame& frame = frames[nAt];
    const std::vector<std::string> values = extra.values ? extra.values(frame) : std::vector<std::string>{};
    return CsvRow(frame, nAt == 0 ? nullptr : &frames[nAt - 1], LocalUtcOffset(frame.first.wallNs), values);
}

std::string CsvText(const std::deque<CFrame>& frames, const CCsvColumns& extra)
{
    std::string text = CsvHeader(extra.names);
    for (std::size_t i = 0; i < frames.size(); ++i) text += CsvLineAt(frames, i, extra);
    return text;
}

}  // namespace linelog
