#pragma once
// The kept frames as a pcap capture: link type DLT_USER0 (147), one packet per frame with its
// exact bytes, stamped with the frame's first monotonic moment at nanosecond precision. Packets
// carry no direction. Wireshark decodes them as MODBUS RTU once DLT_USER0 is mapped to the
// "mbrtu" protocol in its user DLTs table.
#include "linelog/Frame.h"

#include <deque>
#include <string>

namespace linelog {

inline constexpr int kPcapLinkType = 147;  // DLT_USER0

// The file's header, then one record per frame: the file is their bytes in that order, so that
// it can be written piece by piece. Little-endian; readers tell the byte order by the magic.
std::string PcapHeader();
void AppendPcapRecord(std::string& out, const Frame& frame);

// Writes every frame to `path`, replacing the file. False with the reason in `error`.
bool WritePcap(const std::string& path, const std::deque<Frame>& frames, std::string* error);

}  // namespace linelog
