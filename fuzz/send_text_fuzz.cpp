// Send-text parsing of any bytes: nothing is written past the buffer, a success ends in a zero
// and holds no more bytes than the text, a failure leaves the count alone.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "codec/SendText.h"
#include "fuzz/FuzzRequire.h"

namespace {

constexpr unsigned char kGuard = 0xA5;
constexpr int kUntouched = -7;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::array<unsigned char, codec::kSendBufSize + 64> buf;
    buf.fill(kGuard);
    int count = kUntouched;
    const unsigned char* result = codec::ParseSendText(text, buf.data(), &count);

    Require(std::all_of(buf.begin() + codec::kSendBufSize, buf.end(),
                        [](unsigned char b) { return b == kGuard; }));
    if (result == nullptr) {
        Require(count == kUntouched);
    } else {
        Require(result == buf.data());
        Require(count >= 0 && count < codec::kSendBufSize);
        Require(static_cast<std::size_t>(count) <= size);
        Require(buf[static_cast<std::size_t>(count)] == 0);
    }
    // Without a backslash every byte stands for itself, as far as the buffer holds them.
    if (text.find('\\') == std::string::npos) {
        Require((result != nullptr) == (size < codec::kSendBufSize));
        Require(result == nullptr || std::memcmp(buf.data(), data, size) == 0);
    }
    return 0;
}
