#include "codec/SendText.h"

namespace codec {
namespace {

constexpr unsigned char kBackslash = 0x5C;

int DigitValue(unsigned char byte)
{
    if (byte >= '0' && byte <= '9')
        return byte - '0';
    if (byte >= 'A' && byte <= 'F')
        return byte - 'A' + 10;
    return 0;
}

unsigned char UpperAscii(unsigned char byte)
{
    return (byte >= 'a' && byte <= 'z') ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

bool IsGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// The pair is upper-cased as a two-byte text of code page 936. After a lead byte the two bytes
// are one double-byte character, which upper-casing leaves as it is; the lead byte is no digit.
unsigned char EscapeValue(unsigned char first, unsigned char second)
{
    if (IsGbkLeadByte(first))
        return static_cast<unsigned char>(DigitValue(second));
    return static_cast<unsigned char>(16 * DigitValue(UpperAscii(first)) +
                                      DigitValue(UpperAscii(second)));
}

}  // namespace

unsigned char* ParseSendText(const std::string& text, unsigned char* buf, int* pCount)
{
    const std::size_t n = text.size();
    int k = 0;
    std::size_t i = 0;
    while (i < n) {
        // Every step writes one byte; the last place is kept for the zero after the result.
        if (k >= kSendBufSize - 1)
            return nullptr;
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte != kBackslash) {
            buf[k++] = byte;
            i += 1;
        } else if (i + 1 < n && static_cast<unsigned char>(text[i + 1]) == kBackslash) {
            buf[k++] = kBackslash;
            i += 2;
        } else if (i + 2 >= n) {
            return nullptr;
        } else {
            buf[k++] = EscapeValue(static_cast<unsigned char>(text[i + 1]),
                                   static_cast<unsigned char>(text[i + 2]));
            i += 3;
        }
    }
    buf[k] = 0;
    *pCount = k;
    return buf;
}

}  // namespace codec
