#include "linelog/PcapExport.h"

#include "linelog/FrameCheck.h"

#include <string_view>

namespace linelog {

namespace {

// The magic of a capture stamped in nanoseconds, format version 2.4.
constexpr std::uint32_t kMagicNanoseconds = 0xA1B23C4D;
constexpr std::uint16_t kVersionMajor = 2;
constexpr std::uint16_t kVersionMinor = 4;
// Larger than any packet: received frames stop at the log's bound, sent ones at the send
// buffer, and the tags before them take a few dozen bytes.
constexpr std::uint32_t kSnapLength = 262144;

// The exported-PDU tags used, and the port type TCP in their numbering.
constexpr std::uint16_t kTagEnd = 0;
constexpr std::uint16_t kTagDissectorName = 12;
constexpr std::uint16_t kTagPortType = 24;
constexpr std::uint16_t kTagSourcePort = 25;
constexpr std::uint16_t kTagDestinationPort = 26;
constexpr std::uint32_t kPortTypeTcp = 2;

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

// Tags are big-endian, whatever the file's byte order.
void AppendTagHead(std::string& out, std::uint16_t tag, std::uint16_t nLength)
{
    for (const std::uint16_t value : {tag, nLength}) {
        out += char(value >> 8);
        out += char(value & 0xFF);
    }
}

void AppendTag32(std::string& out, std::uint16_t tag, std::uint32_t value)
{
    AppendTagHead(out, tag, 4);
    for (int shift = 24; shift >= 0; shift -= 8) out += char((value >> shift) & 0xFF);
}

// A name is padded with NULs to a multiple of four bytes, as Wireshark writes it.
void AppendTagName(std::string& out, std::uint16_t tag, std::string_view name)
{
    const std::size_t nPadded = (name.size() + 3) / 4 * 4;
    AppendTagHead(out, tag, std::uint16_t(nPadded));
    out.append(name);
    out.append(nPadded - name.size(), '\0');
}

std::string_view DissectorOf(const CFrame& frame)
{
    const bool bModbus = frame.check == ECheck::kModbusRtu && CarriesCheckValue(frame);
    return bModbus ? "mbrtu" : "data";
}

std::string Tags(const CFrame& frame, EPcapSide from)
{
    const bool bFromMaster = from == EPcapSide::kMaster;
    std::string tags;
    AppendTagName(tags, kTagDissectorName, DissectorOf(frame));
    AppendTag32(tags, kTagPortType, kPortTypeTcp);
    AppendTag32(tags, kTagSourcePort, bFromMaster ? kPcapMasterPort : kPcapSlavePort);
    AppendTag32(tags, kTagDestinationPort, bFromMaster ? kPcapSlavePort : kPcapMasterPort);
    AppendTagHead(tags, kTagEnd, 0);
    return tags;
}

}  // namespace

std::string PcapHeader()
{
    std::string out;
    Append32(out, kMagicNanoseconds);
    Append16(out, kVersionMajor);
    Append16(out, kVersionMinor);
    Append32(out, 0);  // the zone's offset: stamps are in UTC
    Append32(out, 0);  // their accuracy: not known
    Append32(out, kSnapLength);
    Append32(out, kPcapLinkType);
    return out;
}

void AppendPcapRecord(std::string& out, const CFrame& frame, EPcapSide from)
{
    const std::string tags = Tags(frame, from);
    const auto nBytes = std::uint32_t(tags.size() + frame.bytes.size());
    Append32(out, std::uint32_t(frame.first.wallNs / 1'000'000'000));
    Append32(out, std::uint32_t(frame.first.wallNs % 1'000'000'000));
    Append32(out, nBytes);  // the bytes kept
    Append32(out, nBytes);  // the bytes the packet had: all are kept
    out += tags;
    out.append(reinterpret_cast<const char*>(frame.bytes.data()), frame.bytes.size());
}

}  // namespace linelog
