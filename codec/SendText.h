#pragma once
// Send-text escape syntax: turns the text the user typed into the bytes that go on the line.
//
//   text   := { plain | "\\" "\\" | "\\" b1 b2 }
//   plain  := any byte but "\\"           -> itself
//   "\\\\" -> one backslash (5C)
//   "\\" b1 b2 -> 16*digit(b1) + digit(b2), where digit() is the hex value of 0-9, A-F, a-f
//             and 0 for any other byte; a GBK lead byte b1 (81..FE) makes b1 b2 one
//             character whose second byte is not upper-cased, so a-f there count 0.
//
//   "AB"      --> 41 42          "\41\42C" --> 41 42 43
//   "\\41"    --> 5C 34 31       "\x41"    --> 04 31
//   "\ZZ"     --> 00             "abc\"    --> failure (cut-off escape)
#include <string>

namespace codec {

constexpr int kSendBufSize = 1024;

// Parses `text` (code-page 936 bytes) into `buf`, which holds kSendBufSize bytes.
// On success returns `buf`, stores the byte count in *pCount and writes a zero byte after
// the result. Returns nullptr with *pCount untouched when an escape is cut off by the end of
// the text, or when the result would not fit in kSendBufSize - 1 bytes. Never writes past
// kSendBufSize bytes, whatever the text's length.
unsigned char* ParseSendText(const std::string& text, unsigned char* buf, int* pCount);

}  // namespace codec
