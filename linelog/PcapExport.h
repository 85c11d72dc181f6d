#pragma once
// The kept frames as a pcap capture that Wireshark decodes without settings of its own:
//
//   - nanosecond stamps, of the wall clock at the read that brought a frame's first byte (a
//     sent frame: when the driver took it), so that the capture shows the day it was made;
//   - link type 252, exported PDUs: each packet starts with tags that name the dissector and
//     the TCP ports of its two ends, then the frame's exact bytes. A MODBUS RTU frame names
//     "mbrtu"; any other frame (Host Link, which Wireshark has no dissector for, or a frame
//     that fits no check) names "data", which shows the bytes as they are and never guesses.
//   - the master's end is port 49152 and the slave's 502, the MODBUS port: a packet from the
//     slave is a reply. Wireshark's mbrtu dissector tells a request from a reply by the ports
//     once its "mbrtu.tcp.port" preference is 502; without it, by the frame's length, which
//     is enough for reads but not for functions 05 and 06, whose replies repeat the request.
#include "linelog/Frame.h"

#include <cstdint>
#include <string>

namespace linelog {

inline constexpr int kPcapLinkType = 252;  // LINKTYPE_WIRESHARK_UPPER_PDU
inline constexpr std::uint32_t kPcapMasterPort = 49152;
inline constexpr std::uint32_t kPcapSlavePort = 502;

// The end of the link a frame came from: the master sends requests, the slave replies.
enum class EPcapSide { kMaster, kSlave };

// The file's header, then one record per frame: the file is their bytes in that order, so that
// it can be written piece by piece. Little-endian; readers tell the byte order by the magic.
std::string PcapHeader();
void AppendPcapRecord(std::string& out, const CFrame& frame, EPcapSide from);

}  // namespace linelog
