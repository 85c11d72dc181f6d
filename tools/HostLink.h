#pragma once
// Omron Host Link as the simulated controller serves it: reads and writes of words of its CIO
// area (RR, WR) and of its DM area (RD, WD). A request is
//
//   "@" unit(2 digits) header(2 letters) data FCS(2 hex) "*" CR
//
// where the FCS is the XOR of every character from "@" up to the last one before the FCS,
// written as two uppercase hex digits. A read's data is its start word and word count (4 digits
// each), a write's its start word (4 digits) and one word after the other (4 uppercase hex
// digits each). The reply is
//
//   "@" unit header end code(2 hex) { word, reads only } FCS "*" CR
//
// The controller answers every frame of its own unit that ends in "*" CR and has a header of
// two capital letters; a wrong one gets an end code and no words:
//
//   "@00RD0000000157*\r", DM0 = 0x1234      --> "@00RD00123452*\r"
//   "@00WR0010ABCD40*\r"                    --> "@00WR0045*\r", and CIO10 = 0xABCD
//   "@00RD0000000156*\r" (wrong FCS)        --> "@00RD1354*\r"   (13: FCS error)
//   "@00RL000000015F*\r"                    --> "@00RL1659*\r"   (16: not supported)
//   "@00RD00000157*\r"  (no word count)     --> "@00RD1453*\r"   (14: format error)
//   "@00RD000A000126*\r" (not decimal)      --> "@00RD1552*\r"   (15: data error)
//   "@00RD9999000254*\r" (past DM9999)      --> "@00RD0452*\r"   (04: address out of range)
//   "@01RD0000000156*\r" (another unit)     --> no reply
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// The areas of a small controller: CIO 0000-6143, DM 0000-9999.
inline constexpr int kCioWords = 6144;
inline constexpr int kDmWords = 10000;

// Words of one frame; longer reads and writes take several frames, which this controller does
// not serve (it answers them with end code 18).
inline constexpr int kMaxHostLinkWords = 30;

// The end codes the controller sends.
enum EHostLinkEnd : std::uint8_t {
    kEndNormal = 0x00,
    kEndAddress = 0x04,      // past the end of the area
    kEndFcs = 0x13,
    kEndFormat = 0x14,       // the data is not the header's length
    kEndData = 0x15,         // a field that is not digits, or a read of no words
    kEndNotSupported = 0x16,
    kEndFrameLength = 0x18,  // more words than one frame holds
};

struct CHostLinkAreas {
    std::span<std::uint16_t> m_cio;
    std::span<std::uint16_t> m_dm;
};

// A frame of this controller's unit, read as far as it goes: its end code is kEndNormal when
// the command can be carried out, else the error the reply reports.
struct CHostLinkRequest {
    int m_nUnit = 0;
    std::string m_strHeader;
    int m_nEndCode = kEndNormal;
    int m_nStartWord = 0;
    int m_nWordCount = 0;                // reads
    std::vector<std::uint16_t> m_words;  // writes
};

// XOR of the characters of `text`.
std::uint8_t HostLinkFcs(std::string_view text);

// The request that `frame` is to `unit`; no result for a frame the controller leaves
// unanswered (not of the form above, or of another unit).
std::optional<CHostLinkRequest> ParseHostLinkRequest(std::string_view frame, int unit);

struct CHostLinkReply {
    int m_nEndCode = kEndNormal;
    std::string m_strFrame;  // FCS and terminator included
};

// Carries out `request` on `areas`: a write only when it is whole and fits the area.
CHostLinkReply CarryOutHostLink(const CHostLinkRequest& request, const CHostLinkAreas& areas);

// The reply of `unit` to a request with `header` that reports end code `endCode` (1-255, an
// error) and carries no words.
//   unit 0, "RD", end code 0x15   --> "@00RD1552*\r"
std::string MakeHostLinkErrorReply(int unit, std::string_view header, int endCode);

}  // namespace sim
