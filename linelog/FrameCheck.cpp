/*
 * Judges a frame by comparing the check value at its end with one computed from the bytes before
 * it. CheckFrame picks the checker for the protocol, and each path ends in Judge or Unchecked.
 * Both set check, verdict and expected together, so checking a frame again under another protocol
 * leaves nothing of the earlier result.
 */
#include "linelog/FrameCheck.h"

#include "codec/CheckValue.h"

#include <cstddef>
#include <optional>

namespace linelog {

namespace {

// '@', the FCS's two digits, '*' and CR.
constexpr std::size_t kHostLinkShortest = 5;
constexpr std::size_t kModbusShortest = 4;

void Unchecked(CFrame& frame)
{
    frame.check = ECheck::kNone;
    frame.verdict = EVerdict::kNone;
    frame.expected = 0;
}

void Judge(CFrame& frame, ECheck check, std::optional<std::uint16_t> expected, bool holds)
{
    frame.check = check;
    frame.expected = expected.value_or(0);
    frame.verdict = holds ? EVerdict::kOk : EVerdict::kBad;
}

bool HasHostLinkShape(const std::vector<std::uint8_t>& bytes)
{
    const std::size_t n = bytes.size();
    return n >= kHostLinkShortest && bytes[0] == '@' && bytes[n - 2] == '*' && bytes[n - 1] == '\r';
}

std::optional<int> HexDigit(std::uint8_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return std::nullopt;
}

void CheckHostLink(CFrame& frame)
{
    const std::vector<std::uint8_t>& bytes = frame.bytes;
    if (!HasHostLinkShape(bytes)) return Judge(frame, ECheck::kHostLink, std::nullopt, false);
    // The two digits, '*' and CR stay out of the sum, while '@' is in it. In the 17 bytes of
    // "@00RD0000000157*\r" the FCS covers the first 13, and the digits 5 and 7 are at 13 and 14.
    const std::size_t digits = bytes.size() - 4;
    const std::uint8_t fcs = codec::CalcOmronFcs(bytes.data(), static_cast<int>(digits));
    const std::optional<int> high = HexDigit(bytes[digits]);
    const std::optional<int> low = HexDigit(bytes[digits + 1]);
    // A character that is no hex digit makes the frame Bad, but the computed FCS is still kept as
    // expected.
    Judge(frame, ECheck::kHostLink, fcs, high && low && (*high << 4 | *low) == fcs);
}

// Needs at least two bytes, or the unsigned size would wrap; callers test kModbusShortest first.
std::uint16_t ModbusCrc(const std::vector<std::uint8_t>& bytes)
{
    return codec::CalcModbusCrc(bytes.data(), static_cast<int>(bytes.size() - 2));
}

// The CRC's low byte goes first on the line, as the high byte of CalcModbusCrc's result.
bool ModbusCrcHolds(const std::vector<std::uint8_t>& bytes, std::uint16_t crc)
{
    const std::size_t n = bytes.size();
    return bytes[n - 2] == (crc >> 8) && bytes[n - 1] == (crc & 0xFF);
}

void CheckModbus(CFrame& frame)
{
    if (frame.bytes.size() < kModbusShortest)
        return Judge(frame, ECheck::kModbusRtu, std::nullopt, false);
    const std::uint16_t crc = ModbusCrc(frame.bytes);
    Judge(frame, ECheck::kModbusRtu, crc, ModbusCrcHolds(frame.bytes, crc));
}

void CheckAutomatic(CFrame& frame)
{
    // The shape alone settles Host Link, so such a frame can come out Bad here. MODBUS has no
    // shape to go by: a CRC that does not match leaves the frame unchecked instead of Bad.
    if (HasHostLinkShape(frame.bytes)) return CheckHostLink(frame);
    if (frame.bytes.size() >= kModbusShortest) {
        const std::uint16_t crc = ModbusCrc(frame.bytes);
        if (ModbusCrcHolds(frame.bytes, crc)) return Judge(frame, ECheck::kModbusRtu, crc, true);
    }
    Unchecked(frame);
}

}  // namespace

void CheckFrame(CFrame& frame, EProtocol protocol)
{
    switch (protocol) {
    case EProtocol::kModbusRtu: return CheckModbus(frame);
    case EProtocol::kHostLink: return CheckHostLink(frame);
    case EProtocol::kAutomatic: return CheckAutomatic(frame);
    case EProtocol::kNone: break;
    }
    Unchecked(frame);
}

bool CarriesCheckValue(const CFrame& frame)
{
    // Tells an expected value that was computed, which may itself be 0, from the 0 that Judge
    // stores when there was none.
    switch (frame.check) {
    case ECheck::kModbusRtu: return frame.bytes.size() >= kModbusShortest;
    case ECheck::kHostLink: return HasHostLinkShape(frame.bytes);
    case ECheck::kNone: break;
    }
    return false;
}

}  // namespace linelog
