#pragma once
// Number readings of the value field, by fixed rules that hold in every locale.
//
//   ScanInt:   " +7" --> 7     "12abc" --> 12     "4294967297" --> 1     "0x1F" --> 0
//   ScanFloat: "1.5" --> 1.5   "1,5" --> 1.0      "1e" --> 1.0          "inf" --> 0.0
#include <cstdint>
#include <string_view>

namespace codec {

// Reads as "%d" does: white space skipped, optional sign, decimal digits up to the first other
// character, wrapping modulo 2^32. No digits give 0.
std::int32_t ScanInt(std::string_view text);

// Reads as "%f" does, restricted to the decimal form: white space skipped, optional sign, digits
// with an optional '.', an optional exponent (e or E, optional sign, digits). No hexadecimal,
// infinity or NaN form and no locale decimal mark. Out-of-range values give infinity or zero of
// the number's sign; no number gives 0.0.
float ScanFloat(std::string_view text);

}  // namespace codec
