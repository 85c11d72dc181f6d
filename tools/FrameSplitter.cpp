/*
 * Collects bytes in m_pending until a frame's end is found, either by Add from the frame's own
 * form or by OnSilence, which takes whatever is left.
 */
#include "tools/FrameSplitter.h"

#include "tools/ModbusRtu.h"

#include <algorithm>

namespace sim {

std::vector<Frame> CFrameSplitter::Add(std::span<const std::uint8_t> bytes)
{
    m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
    std::vector<Frame> frames;
    while (const std::size_t length = KnownFrameLength()) {
        frames.emplace_back(m_pending.begin(), m_pending.begin() + length);
        m_pending.erase(m_pending.begin(), m_pending.begin() + length);
    }
    // Checked after the cutting, so one large read that holds many complete frames loses none of
    // them.
    if (m_pending.size() > kMaxFrameBytes)
        m_pending.clear();
    return frames;
}

std::optional<Frame> CFrameSplitter::OnSilence()
{
    if (m_pending.empty())
        return std::nullopt;
    Frame frame;
    frame.swap(m_pending);
    return frame;
}

std::size_t CFrameSplitter::KnownFrameLength() const
{
    if (m_pending.empty())
        return 0;
    if (m_pending.front() == '@') {
        const auto cr = std::find(m_pending.begin(), m_pending.end(), '\r');
        return cr == m_pending.end() ? 0 : static_cast<std::size_t>(cr - m_pending.begin()) + 1;
    }
    const auto length = RequestLength(m_pending);
    if (!length || *length > m_pending.size())
        return 0;
    // With a CRC that does not fit, 0 leaves the bytes pending until the silence.
    return HasValidCrc(std::span(m_pending).first(*length)) ? *length : 0;
}

}  // namespace sim
