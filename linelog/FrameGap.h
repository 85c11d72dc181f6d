#pragma once
// The frame gap: the silence after which received bytes make a new frame.
//
//   9600 baud, 8 data, no parity, 1 stop (10 bits)  --> 3.5 x 10 / 9600 s = 3.646 ms, CharacterTimes
//   38400 baud, 8E1 (11 bits)                       --> 1.002 ms raised to 1.75 ms, Minimum
//   115200 baud 8N1 on an adapter with 16 ms latency --> 16 ms + 2 ms = 18 ms, AdapterLatency
//   any line, user value 5 ms                        --> 5 ms, User
#include <cstdint>

namespace linelog {

enum class EGapSource {
    kCharacterTimes,  // 3.5 characters at the line's settings
    kMinimum,         // the floor that holds above 19200 baud
    kAdapterLatency,  // the device's driver delivers bytes no finer than this
    kUser,            // set by the user
};

struct CLineFormat {
    int baud = 9600;
    int dataBits = 8;
    bool parity = false;
    double stopBits = 1;  // 1, 1.5 or 2
};

struct CGap {
    std::int64_t ns = 1'750'000;
    EGapSource source = EGapSource::kMinimum;
    bool operator==(const CGap&) const = default;
};

// Above this rate a MODBUS RTU line uses a fixed gap rather than one that keeps shrinking.
inline constexpr int kFixedGapAboveBaud = 19200;
inline constexpr std::int64_t kMinimumGapNs = 1'750'000;
// Added to an adapter's latency: its packets reach the host on a 1 ms USB frame, and a packet
// may wait one frame more behind another device's traffic.
inline constexpr std::int64_t kLatencyMarginNs = 2'000'000;

// Start bit, data bits, parity bit and stop bits.
double BitsPerCharacter(const CLineFormat& line);

// The gap for `line`: 3.5 character times, at least kMinimumGapNs above kFixedGapAboveBaud,
// never below `adapterLatencyNs` + kLatencyMarginNs when the latency is above 0. A `userNs`
// above 0 wins over all of these. A rate of 0 or less has no character time: the minimum holds.
CGap DefaultGap(const CLineFormat& line, std::int64_t adapterLatencyNs, std::int64_t userNs);

}  // namespace linelog
