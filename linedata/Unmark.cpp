/*
 * Splits marked input into two paths: Feed copies plain runs whole, and once it meets an FF it
 * hands single bytes to Step until the marking is complete. Both work on m_state, which outlives
 * the call, so a marking cut off by the end of one read is finished by the next.
 */
#include "linedata/Unmark.h"

#include <cstring>

namespace linedata {

namespace {

constexpr std::uint8_t kEscape = 0xFF;

}  // namespace

void CUnmarker::Feed(const std::uint8_t* marked, std::size_t count, std::vector<std::uint8_t>& bytes,
                     std::vector<CMark>& marks)
{
    const std::uint8_t* at = marked;
    const std::uint8_t* const end = marked + count;
    while (at < end) {
        if (m_state != State::Plain) {
            Step(*at++, bytes, marks);
            continue;
        }
        // Most bytes are plain: they go over in runs up to the next FF.
        const auto* escape = static_cast<const std::uint8_t*>(std::memchr(at, kEscape, std::size_t(end - at)));
        const std::uint8_t* const runEnd = escape ? escape : end;
        bytes.insert(bytes.end(), at, runEnd);
        at = runEnd;
        if (escape) {
            m_state = State::AfterFf;
            ++at;
        }
    }
}

void CUnmarker::Step(std::uint8_t byte, std::vector<std::uint8_t>& bytes, std::vector<CMark>& marks)
{
    if (m_state == State::AfterFf00) {
        const EMarkKind kind = byte == 0 ? EMarkKind::kBreak : EMarkKind::kLineError;
        // The offset is taken before the byte is appended, so it is that byte's own index: with 5
        // bytes already there, the mark gets 5.
        marks.push_back({std::uint32_t(bytes.size()), kind});
        bytes.push_back(byte);
        m_state = State::Plain;
    } else if (byte == 0) {
        m_state = State::AfterFf00;
    } else {
        bytes.push_back(kEscape);
        m_state = State::Plain;
        // FF FF leaves one FF, while FF 41 leaves both bytes.
        if (byte != kEscape) bytes.push_back(byte);
    }
}

}  // namespace linedata
