#pragma once
// Cuts the byte stream of the line into frames, as a controller does: a frame ends where the
// line falls silent, or earlier where its own form shows its end. A Host Link frame ends with
// its CR; a MODBUS request ends after the length its function gives, when the CRC there fits.
// Anything else waits for the silence.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace sim {

using Frame = std::vector<std::uint8_t>;

// No request of either protocol is longer (MODBUS RTU: 256 bytes at most).
inline constexpr std::size_t kMaxFrameBytes = 256;

class CFrameSplitter {
public:
    // Takes bytes that arrived and returns the frames they complete, in order. Pending bytes
    // that grow past kMaxFrameBytes without making a frame are dropped, as an overlong frame.
    std::vector<Frame> Add(std::span<const std::uint8_t> bytes);

    // The line has been silent for the inter-frame time: the pending bytes are one frame.
    std::optional<Frame> OnSilence();

    bool HasPending() const { return !m_pending.empty(); }

private:
    // Length of the frame at the start of m_pending whose end is already known, else 0.
    std::size_t KnownFrameLength() const;

    Frame m_pending;
};

}  // namespace sim
