#include "app/frames/FrameTexts.h"

#include <cstdio>

namespace frames {

const char* GapSourceText(linelog::EGapSource source)
{
    switch (source) {
    case linelog::EGapSource::kCharacterTimes:
        return "3.5 个字符时间";
    case linelog::EGapSource::kMinimum:
        return "19200 波特以上的最小值";
    case linelog::EGapSource::kAdapterLatency:
        return "USB 适配器的延迟";
    case linelog::EGapSource::kUser:
        return "用户设定";
    }
    return "";
}

std::string TimeLimitText(const linelog::CGap& gap)
{
    if (gap.source != linelog::EGapSource::kAdapterLatency)
        return {};
    const std::int64_t latencyMs = (gap.ns - linelog::kLatencyMarginNs) / 1'000'000;
    return "USB 适配器的延迟定时器（" + std::to_string(latencyMs) + " ms）";
}

std::string OverlapText(std::int64_t leadNs)
{
    std::string text = "发送间隔短于应答时间";
    if (leadNs < 0)
        return text;
    char ms[32];
    std::snprintf(ms, sizeof ms, "%.2f", static_cast<double>(leadNs) / 1e6);
    return text + "（请求到下一接收帧的中位时间 " + ms + " ms）";
}

}  // namespace frames
