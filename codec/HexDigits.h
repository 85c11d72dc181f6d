#pragma once
// Uppercase hexadecimal digits, as "%02X" prints a byte, without a formatted-output call per byte.
#include <string>

namespace codec {

inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// Appends the two digits of `byte`, high nibble first.
inline void AppendHexByte(std::string& text, unsigned char byte)
{
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 0x0F];
}

}  // namespace codec
