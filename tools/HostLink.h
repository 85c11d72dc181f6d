#pragma once
// Omron Host Link, the DM area read ("RD") of unit 00, the one command the simulated
// controller answers. A frame is
//
//   "@" unit(2 digits) "RD" start word(4 digits) word count(4 digits) FCS(2 hex) "*" CR
//
// where the FCS is the XOR of every character from "@" up to the last one before the FCS,
// written as two uppercase hex digits. The reply is
//
//   "@" unit "RD" "00" (end code: normal) { word as 4 uppercase hex digits } FCS "*" CR
//
//   "@00RD0000000157*\r", DM0 = 0x1234      --> "@00RD00123452*\r"
//   "@00RD0000000156*\r" (wrong FCS)        --> no reply
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sim {

struct HostLinkRead {
    int m_nUnit = 0;
    int m_nStartWord = 0;
    int m_nWordCount = 0;
};

// Words of one reply frame; longer reads take several frames, which this controller does not
// serve.
inline constexpr int kMaxHostLinkWords = 30;

// XOR of the characters of `text`.
std::uint8_t HostLinkFcs(std::string_view text);

// The read request that `frame` is, with its FCS checked; no result for any other frame.
std::optional<HostLinkRead> ParseHostLinkRead(std::string_view frame);

// The normal reply of `unit` (0-99) carrying `words`, FCS and terminator included.
std::string MakeHostLinkReadReply(int unit, std::span<const std::uint16_t> words);

// The reply of `unit` that reports end code `endCode` (1-255, an error) and carries no words.
//   unit 0, end code 0x15   --> "@00RD1552*\r"
std::string MakeHostLinkErrorReply(int unit, int endCode);

// What the controller sends back for `frame` when its DM area is `dm`: a reply to a read of
// `unit` of 1 to kMaxHostLinkWords words inside the area, no result for anything else.
std::optional<std::string> HostLinkReply(std::string_view frame,
                                         std::span<const std::uint16_t> dm, int unit = 0);

}  // namespace sim
