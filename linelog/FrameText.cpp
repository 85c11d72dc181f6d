/*
 * Turns a frame's stamps and bytes into text with integer arithmetic, so no digit depends on
 * floating-point rounding. IsoTime takes the zone offset as an argument, and LocalUtcOffset finds
 * it for a given moment, so stamps on either side of a clock change can each get their own.
 */
#include "linelog/FrameText.h"

#include "codec/HexDigits.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace linelog {

std::string IsoTime(std::int64_t wallNs, int utcOffsetSeconds)
{
    using namespace std::chrono;
    // The floor also cuts downwards before 1970: -1 ns becomes -1 ms, so the seconds read 59.999
    // and no field goes negative.
    const sys_time<milliseconds> local =
        floor<milliseconds>(sys_time<nanoseconds>(nanoseconds(wallNs))) + seconds(utcOffsetSeconds);
    const sys_days day = floor<days>(local);
    const year_month_day date(day);
    const hh_mm_ss<milliseconds> time(local - day);
    // The sign is printed apart from the hours, so -1800 s gives "-00:30".
    const int offsetMinutes = std::abs(utcOffsetSeconds) / 60;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03d%c%02d:%02d", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), int(time.hours().count()),
                  int(time.minutes().count()), int(time.seconds().count()),
                  int(time.subseconds().count()), utcOffsetSeconds < 0 ? '-' : '+',
                  offsetMinutes / 60 % 100, offsetMinutes % 60);
    return text;
}

std::string DeltaMs(const CFrame& frame, const CFrame* previous)
{
    if (!previous) return {};
    const std::int64_t ns = frame.first.monoNs - previous->first.monoNs;
    // Hundredths of a millisecond, half away from zero.
    const std::int64_t hundredths = (ns >= 0 ? ns + 5000 : ns - 5000) / 10000;
    // The sign comes from the rounded value: -4000 ns rounds to 0 and prints "0.00", without a
    // minus.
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
    // A time that cannot be converted counts as UTC.
    if (!localtime_r(&seconds, &local)) return 0;
    return static_cast<int>(local.tm_gmtoff);
}

}  // namespace linelog
