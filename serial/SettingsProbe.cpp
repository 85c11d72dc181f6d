/*
 * Starts from a plain 8-bit frame and restores the wanted settings one by one, mapping and trying
 * each step until one fails.
 */
#include "serial/SettingsProbe.h"

namespace serial {

ESetting FindRefusedSetting(const CPortSettings& wanted, const termios& current,
                            const std::function<bool(const CLineConfig&)>& took)
{
    CPortSettings tried = wanted;
    tried.m_nByteSize = 8;
    tried.m_nParity = 0;
    tried.m_nStopBits = 0;
    // Data bits come before stop bits because the mapping checks them as a pair: 5 bits with 1.5
    // stop bits is tried with one stop bit first.
    const struct {
        ESetting setting;
        int CPortSettings::*member;
    } kSteps[] = {
        {ESetting::kBaudRate, &CPortSettings::m_nBaudRate},
        {ESetting::kDataBits, &CPortSettings::m_nByteSize},
        {ESetting::kParity, &CPortSettings::m_nParity},
        {ESetting::kStopBits, &CPortSettings::m_nStopBits},
    };
    for (const auto& step : kSteps) {
        tried.*step.member = wanted.*step.member;
        const std::optional<CLineConfig> line = MapLineSettings(tried, current);
        if (!line || !took(*line))
            return step.setting;
    }
    return ESetting::kNone;
}

}  // namespace serial
