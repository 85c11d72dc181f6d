#pragma once
// What an Omron Host Link frame says: unit, header code, a reply's end code, the data words.
//
//   request "@00RD0000000254*\r"         --> unit 0, RD, word 0, 2 words
//   reply   "@00RD0000150329xx*\r"        --> unit 0, RD, end code 00, words 0015 0329
//   request "@-1RD0000000248*\r"         --> RD, word 0, 2 words, not of the format
//
// A frame is "@" unit(2 digits) header(2 letters) [end code(2 hex), replies only] data
// FCS(2 hex) "*" CR. The read commands carry a start word and a count (4 digits each) and are
// answered with words of 4 hex digits; the write commands carry a start word and such words.
// A field is exactly its digits: one that is not (a sign, a letter, too few) is not read, and
// the frame is not of the format.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace polling {

struct CHostLinkPdu {
    bool bFrame = false;     // "@" … "*" CR: a Host Link frame, whatever its fields hold
    bool bComplete = false;  // every field as above, and the data fits the header
    int unit = -1;           // -1 where the field is not two digits
    std::string header;      // the two bytes as on the line
    int endCode = -1;        // replies only; -1 where the field is not two hex digits
    int address = -1;        // read and write requests: the start word; read replies: their request's
    int count = -1;          // read requests: the words asked for
    std::vector<std::uint16_t> words;
};

CHostLinkPdu DecodeHostLinkRequest(std::span<const std::uint8_t> frame);
CHostLinkPdu DecodeHostLinkReply(std::span<const std::uint8_t> frame, const CHostLinkPdu& request);

// The names of the common header and end codes; empty for others.
std::string HostLinkHeaderName(const std::string& header);
std::string HostLinkEndCodeName(int code);

// One line for the frame window and the export, valid UTF-8 whatever the frame holds: a header
// byte that is not printable ASCII shows as the send text writes it ("\FF"). `request` is null
// for a request.
std::string DescribeHostLink(const CHostLinkPdu& pdu, const CHostLinkPdu* request);

}  // namespace polling
