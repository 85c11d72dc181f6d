#pragma once
// Register values as the register table shows them and takes them back, and register
// addresses in the three ways users number them. A 32-bit value spans two registers; its
// bytes, most significant first, are A B C D, and the word order says how they lie in the two
// registers as they come off the line:
//
//   ABCD  first 4049, second 0FD0          3.14159 as float in each order
//   CDAB  first 0FD0, second 4049
//   BADC  first 4940, second D00F
//   DCBA  first D00F, second 4940
//
//   kUnsigned FFFF --> "65535"    kSigned FFFF --> "-1"    kHex 00AB --> "0x00AB"
//   kBinary 0005 --> "0000 0000 0000 0101"                 kAscii 4142 --> "AB"
//
// ASCII shows each register's two bytes high byte first, a byte outside 20-7E as a send-text
// escape ("\0D"), so that a shown value parses back to the same register.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace polling {

enum class EValueFormat { kUnsigned, kSigned, kHex, kBinary, kUnsigned32, kSigned32, kFloat32, kAscii };
enum class EWordOrder { kAbcd, kCdab, kBadc, kDcba };
enum class EAddressStyle { kZeroBased, kOneBased, kRegisterNumber };

// 2 for the 32-bit formats, 1 for the others.
int RegistersPerValue(EValueFormat format);

std::uint32_t Join32(std::uint16_t first, std::uint16_t second, EWordOrder order);
std::vector<std::uint16_t> Split32(std::uint32_t value, EWordOrder order);

// The value of the RegistersPerValue(format) registers from `regs`.
std::string FormatValue(const std::uint16_t* regs, EValueFormat format, EWordOrder order);
// The registers a typed value stands for, or none for a text that is not one value of the
// format in its range.
std::optional<std::vector<std::uint16_t>> ParseValue(const std::string& text, EValueFormat format,
                                                     EWordOrder order);

// A 0-based address as the user chose to see it: itself, plus 1, or the register number of
// the MODBUS function's table (01, 05, 0F: 0xxxx; 02: 1xxxx; 04: 3xxxx; 03, 06, 10, 17: 4xxxx),
// its digits after the table's digit at least four: 40001, 49999, 410000, 465536.
std::string FormatAddress(int address, int function, EAddressStyle style);
// The 0-based address that `text` stands for in `style`, the reverse of FormatAddress; none
// for a text that is no address 0-kLastAddress of the function's table in that numbering.
//
//   "40001" of 03 --> 0     "400001" of 03 --> 0     "30001" of 03 --> none (the table of 04)
//   "1" 1-based --> 0       "0" 1-based --> none     "65535" 0-based --> 65535
std::optional<int> ParseAddress(const std::string& text, int function, EAddressStyle style);

// The last address of a MODBUS table, 0-based.
constexpr int kLastAddress = 65535;

}  // namespace polling
