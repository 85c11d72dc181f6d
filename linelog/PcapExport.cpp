#include "linelog/PcapExport.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace linelog {

namespace {

// The magic of a capture stamped in nanoseconds, format version 2.4.
constexpr std::uint32_t kMagicNanoseconds = 0xA1B23C4D;
constexpr std::uint16_t kVersionMajor = 2;
constexpr std::uint16_t kVersionMinor = 4;
// Larger than any frame: received frames stop at the log's bound, sent ones at the send buffer.
constexpr std::uint32_t kSnapLength = 262144;

void Append16(std::string& out, std::uint16_t value)
{
    out += char(value & 0xFF);
    out += char(value >> 8);
}

void Append32(std::string& out, std::uint32_t value)
{
    Append16(out, std::uint16_t(value & 0xFFFF));
    Append16(out, std::uint16_t(value >> 16));
}

}  // namespace

std::string PcapHeader()
{
    std::string out;
    Append32(out, kMagicNanoseconds);
    Append16(out, kVersionMajor);
    Append16(out, kVersionMinor);
    Append32(out, 0);  // the zone's offset: stamps are as taken
    Append32(out, 0);  // their accuracy: not known
    Append32(out, kSnapLength);
    Append32(out, kPcapLinkType);
    return out;
}

void AppendPcapRecord(std::string& out, const Frame& frame)
{
    const auto nBytes = std::uint32_t(frame.bytes.size());
    Append32(out, std::uint32_t(frame.first.monoNs / 1'000'000'000));
    Append32(out, std::uint32_t(frame.first.monoNs % 1'000'000'000));
    Append32(out, nBytes);  // the bytes kept
    Append32(out, nBytes);  // the bytes the frame had: all are kept
    out.append(reinterpret_cast<const char*>(frame.bytes.data()), frame.bytes.size());
}

bool WritePcap(const std::string& path, const std::deque<Frame>& frames, std::string* error)
{
    std::string bytes = PcapHeader();
    for (const Frame& frame : frames) AppendPcapRecord(bytes, frame);
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (file) return true;
    if (error) *error = std::strerror(errno != 0 ? errno : EIO);
    return false;
}

}  // namespace linelog
