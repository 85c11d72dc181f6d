#pragma once
// Check values and number encodings, written as send text (see SendText.h): bytes that go out
// raw appear as "\HH" escapes; the ASCII kinds give plain hex digit characters.
//
//   kind 0, send "\01\03\00\00\00\01"  --> "\84\0A"   (CRC low byte first on the line)
//   kind 2, value "4660"               --> "\12\34"
//   kind 4, value "1.5"                --> "\3F\C0\00\00"
//   kind 5, send "00RD00000001"        --> "17*\0D"
#include <optional>
#include <string>

namespace codec {

// The kinds in the order of the check-kind list of the main window.
enum CheckKind {
    kModbusCrc = 0,
    kHexByte,            // value, low 8 bits
    kHexHighLow,         // value, low 16 bits, high byte first
    kHexLowHigh,         // value, low 16 bits, low byte first
    kIeeeFloat,          // value as single precision, most significant byte first
    kOmronFcs,           // XOR up to the first 00 byte, two digits then "*\0D"
    kSumAsciiWithFirst,
    kSumAsciiSkipFirst,
    kSumBinaryWithFirst,
    kSumBinarySkipFirst,
    kCheckKindCount
};

// The text that the Add button inserts for `kind`, or no result for a kind outside 0-9.
// A send text that gives no bytes (an escape cut off, or too long for the send buffer) gives
// kinds 0 and 6-9 no result either, so that nothing is inserted; kind 5 then counts no bytes.
std::optional<std::string> MakeCheckText(int kind, const std::string& sendText,
                                         const std::string& valueText);

// CRC-16/MODBUS of `count` bytes with its two bytes exchanged: the high byte of the result is
// the CRC's low byte, the one that goes first on the line. A count of 0 or less gives 0xFFFF.
unsigned short CalcModbusCrc(const unsigned char* data, int count);

// Omron Host Link FCS: the XOR of `count` bytes, 0 for a count of 0 or less. On the line it
// follows the bytes it covers as two uppercase hex digits.
unsigned char CalcOmronFcs(const unsigned char* data, int count);

}  // namespace codec
