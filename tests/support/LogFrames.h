#pragma once
// Frames as the line log closes them, for the tests of what reads the log: times in ms, MODBUS
// frames with their CRC appended.
#include <cstdint>
#include <string_view>
#include <vector>

#include "codec/CheckValue.h"
#include "linelog/Frame.h"

namespace logtest {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::int64_t kMs = 1'000'000;

inline Bytes WithCrc(Bytes bytes)
{
    const unsigned short crc = codec::CalcModbusCrc(bytes.data(), static_cast<int>(bytes.size()));
    bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
    bytes.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    return bytes;
}

inline Bytes Text(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

// Frame `index` from `firstMs` to `lastMs`, with the check that fits it and holds.
inline linelog::CFrame MakeFrame(std::uint64_t index, linedata::EDirection direction, Bytes bytes,
                                double firstMs, double lastMs,
                                linelog::ECheck check = linelog::ECheck::kModbusRtu)
{
    linelog::CFrame frame;
    frame.index = index;
    frame.direction = direction;
    frame.bytes = std::move(bytes);
    frame.first.monoNs = static_cast<std::int64_t>(firstMs * kMs);
    frame.last.monoNs = static_cast<std::int64_t>(lastMs * kMs);
    frame.first.wallNs = frame.first.monoNs + 1'700'000'000'000 * kMs;
    frame.last.wallNs = frame.last.monoNs + 1'700'000'000'000 * kMs;
    frame.check = check;
    frame.verdict = check == linelog::ECheck::kNone ? linelog::EVerdict::kNone : linelog::EVerdict::kOk;
    return frame;
}

}  // namespace logtest
