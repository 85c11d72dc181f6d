#include "polling/ScanReplyEnd.h"

#include <string_view>

namespace polling {
namespace {

constexpr std::uint8_t kExceptionBit = 0x80;
constexpr std::size_t kExceptionLength = 5;  // slave, function, code, CRC
constexpr std::size_t kEchoLength = 8;       // slave, function, address, value or count, CRC

std::optional<std::size_t> ModbusLength(std::span<const std::uint8_t> received)
{
    if (received.size() < 2)
        return std::nullopt;
    std::size_t length = kEchoLength;
    if (received[1] & kExceptionBit) {
        length = kExceptionLength;
    } else if (received[1] <= 0x04 || received[1] == 0x17) {
        if (received.size() < 3)
            return std::nullopt;
        length = 5 + std::size_t(received[2]);
    }
    if (received.size() < length)
        return std::nullopt;
    return length;
}

std::optional<std::size_t> HostLinkLength(std::span<const std::uint8_t> received)
{
    const std::string_view text(reinterpret_cast<const char*>(received.data()), received.size());
    const std::size_t end = text.find("*\r");
    if (end == std::string_view::npos)
        return std::nullopt;
    return end + 2;
}

}  // namespace

std::optional<std::size_t> ReplyLength(const CScanEntry& entry,
                                       std::span<const std::uint8_t> received)
{
    switch (entry.protocol) {
    case EScanProtocol::kModbusRtu:
        return ModbusLength(received);
    case EScanProtocol::kHostLink:
        return HostLinkLength(received);
    case EScanProtocol::kRawText:
        break;
    }
    if (received.empty())
        return std::nullopt;
    return received.size();
}

}  // namespace polling
