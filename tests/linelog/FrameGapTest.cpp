#include "linelog/FrameGap.h"

#include <gtest/gtest.h>

namespace {

using namespace linelog;

constexpr std::int64_t kMs = 1'000'000;

struct GapCase {
    CLineFormat line;
    std::int64_t latencyNs;
    std::int64_t userNs;
    CGap gap;
};

constexpr CLineFormat k8N1(int baud) { return {baud, 8, false, 1}; }
constexpr CLineFormat k8E1(int baud) { return {baud, 8, true, 1}; }

const GapCase kGapCases[] = {
    // 3.5 characters of 10 and of 11 bits at each common rate up to 19200.
    {k8N1(1200), 0, 0, {29'166'667, EGapSource::kCharacterTimes}},
    {k8E1(1200), 0, 0, {32'083'333, EGapSource::kCharacterTimes}},
    {k8N1(2400), 0, 0, {14'583'333, EGapSource::kCharacterTimes}},
    {k8E1(2400), 0, 0, {16'041'667, EGapSource::kCharacterTimes}},
    {k8N1(4800), 0, 0, {7'291'667, EGapSource::kCharacterTimes}},
    {k8E1(4800), 0, 0, {8'020'833, EGapSource::kCharacterTimes}},
    {k8N1(9600), 0, 0, {3'645'833, EGapSource::kCharacterTimes}},
    {k8E1(9600), 0, 0, {4'010'417, EGapSource::kCharacterTimes}},
    {k8N1(19200), 0, 0, {1'822'917, EGapSource::kCharacterTimes}},
    {k8E1(19200), 0, 0, {2'005'208, EGapSource::kCharacterTimes}},
    // Every part of the character counts: 7 data bits with none, 8 with two stop bits and
    // parity, 5 with one and a half.
    {{4800, 7, false, 1}, 0, 0, {6'562'500, EGapSource::kCharacterTimes}},
    {{9600, 8, true, 2}, 0, 0, {4'375'000, EGapSource::kCharacterTimes}},
    {{1200, 5, false, 1.5}, 0, 0, {21'875'000, EGapSource::kCharacterTimes}},
    // At 19200 itself the characters hold even below 1.75 ms; above it the minimum does.
    {{19200, 5, false, 1}, 0, 0, {1'276'042, EGapSource::kCharacterTimes}},
    {k8N1(38400), 0, 0, {1'750'000, EGapSource::kMinimum}},
    {k8E1(38400), 0, 0, {1'750'000, EGapSource::kMinimum}},
    {k8N1(57600), 0, 0, {1'750'000, EGapSource::kMinimum}},
    {k8N1(115200), 0, 0, {1'750'000, EGapSource::kMinimum}},
    {k8E1(230400), 0, 0, {1'750'000, EGapSource::kMinimum}},
    {k8N1(460800), 0, 0, {1'750'000, EGapSource::kMinimum}},
    {k8N1(921600), 0, 0, {1'750'000, EGapSource::kMinimum}},
    // An adapter's latency timer plus 2 ms is the floor; slow lines stay above it.
    {k8N1(115200), 16 * kMs, 0, {18 * kMs, EGapSource::kAdapterLatency}},
    {k8N1(921600), 1 * kMs, 0, {3 * kMs, EGapSource::kAdapterLatency}},
    {k8N1(9600), 1 * kMs, 0, {3'645'833, EGapSource::kCharacterTimes}},
    {k8N1(9600), 2 * kMs, 0, {4 * kMs, EGapSource::kAdapterLatency}},
    {k8N1(1200), 16 * kMs, 0, {29'166'667, EGapSource::kCharacterTimes}},
    // The user's value wins, below the latency too.
    {k8N1(9600), 0, 10 * kMs, {10 * kMs, EGapSource::kUser}},
    {k8N1(115200), 16 * kMs, 5 * kMs, {5 * kMs, EGapSource::kUser}},
    // No rate, no character time.
    {k8N1(0), 0, 0, {1'750'000, EGapSource::kMinimum}},
    {k8N1(-9600), 16 * kMs, 0, {18 * kMs, EGapSource::kAdapterLatency}},
};

TEST(DefaultGap, FollowsRateFormatLatencyAndUser)
{
    for (const GapCase& c : kGapCases) {
        const CGap gap = DefaultGap(c.line, c.latencyNs, c.userNs);
        EXPECT_EQ(gap.ns, c.gap.ns) << c.line.baud << " baud, " << c.line.dataBits << " data";
        EXPECT_EQ(gap.source, c.gap.source) << c.line.baud << " baud, " << c.line.dataBits
                                            << " data, source " << int(gap.source);
    }
}

}  // namespace
