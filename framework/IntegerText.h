#pragma once
// The integer text of a data exchange: blanks (spaces, tabs) around an optional sign and
// decimal digits, nothing else, within 32 bits.
//   " 42 " -> 42    "-7" -> -7    "+0" -> 0    "" -> none    "4 2" -> none    "0x1F" -> none
//   "2147483648" -> none (a value out of range is refused, never cut or wrapped)
#include <optional>
#include <string_view>

std::optional<int> ParseIntegerText(std::string_view text);
