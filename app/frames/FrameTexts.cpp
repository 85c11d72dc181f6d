/*
 * Puts gap sources into words, and recovers an adapter's latency from the gap that was derived
 * from it.
 */
#include "app/frames/FrameTexts.h"

namespace frames {

const char* GapSourceText(linelog::GapSource source)
{
    switch (source) {
    case linelog::GapSource::CharacterTimes:
        return "3.5 个字符时间";
    case linelog::GapSource::Minimum:
        return "19200 波特以上的最小值";
    case linelog::GapSource::AdapterLatency:
        return "USB 适配器的延迟";
    case linelog::GapSource::User:
        return "用户设定";
    }
    return "";
}

std::string TimeLimitText(const linelog::Gap& gap)
{
    if (gap.source != linelog::GapSource::AdapterLatency)
        return {};
    // The margin is part of the gap and is taken off first: 16,000,000 ns plus the margin gives 16
    // ms.
    const std::int64_t latencyMs = (gap.ns - linelog::kLatencyMarginNs) / 1'000'000;
    return "USB 适配器的延迟定时器（" + std::to_string(latencyMs) + " ms）";
}

}  // namespace frames
