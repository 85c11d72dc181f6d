#include "app/frames/FrameTexts.h"

#include <cstdio>
#include <utility>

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

std::string LineCountsText(const serial::CLineCounts& counts)
{
    const std::pair<const char*, std::uint32_t> shown[] = {
        {"帧错误", counts.m_nFraming},     {"校验错误", counts.m_nParity}, {"溢出", counts.m_nOverrun},
        {"缓冲区溢出", counts.m_nBufferOverrun}, {"中断", counts.m_nBreak},
    };
    std::string text = "自打开以来";
    for (const auto& [name, count] : shown) {
        const std::string number = std::to_string(count);
        text += std::string("　") + name + ' ';
        text += count == 0 ? number : "<span style=\"color:#b00000\">" + number + "</span>";
    }
    return text;
}

}  // namespace frames
