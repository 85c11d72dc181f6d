#include "polling/ScanReplyEnd.h"

#include <algorithm>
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

// Whether a right reply to `request` may be an exact copy of it: MODBUS 05 and 06 are answered
// with their own bytes, and nothing is known of what answers raw text.
bool MayAnswerWithItself(const CScanEntry& entry, std::span<const std::uint8_t> request)
{
    switch (entry.protocol) {
    case EScanProtocol::kModbusRtu:
        return request.size() >= 2 && (request[1] == 0x05 || request[1] == 0x06);
    case EScanProtocol::kHostLink:
        return false;
    case EScanProtocol::kRawText:
        break;
    }
    return true;
}

std::optional<CReplyFound> FoundAt(const CScanEntry& entry, const CReplyWait& wait, std::size_t start,
                                   ELineEcho echo)
{
    const auto length = ReplyLength(entry, wait.received.subspan(start), wait.silence);
    if (!length)
        return std::nullopt;
    // The silence that ended a raw reply is not part of it.
    const std::int64_t endNs = entry.protocol == EScanProtocol::kRawText ? wait.silence.lastNs : wait.silence.nowNs;
    return CReplyFound{start, *length, endNs, echo};
}

// What came starts with a whole copy of the request: the echo, or the reply itself.
std::optional<CReplyFound> AfterCopy(const CScanEntry& entry, const CReplyWait& wait)
{
    const std::size_t copy = wait.request.size();
    if (!MayAnswerWithItself(entry, wait.request))
        return FoundAt(entry, wait, copy, ELineEcho::kEchoes);
    switch (wait.echo) {
    case ELineEcho::kEchoes:
        return FoundAt(entry, wait, copy, ELineEcho::kEchoes);
    case ELineEcho::kNone:
        return FoundAt(entry, wait, 0, ELineEcho::kNone);
    case ELineEcho::kUnknown:
        break;
    }
    if (wait.received.size() > copy)
        return FoundAt(entry, wait, copy, ELineEcho::kEchoes);
    // Nothing came after the copy all the while the reply was awaited: it was the reply.
    if (wait.bWaitOver)
        return FoundAt(entry, wait, 0, ELineEcho::kUnknown);
    return std::nullopt;
}

}  // namespace

std::optional<std::size_t> ReplyLength(const CScanEntry& entry, std::span<const std::uint8_t> received,
                                       const CLineSilence& silence)
{
    switch (entry.protocol) {
    case EScanProtocol::kModbusRtu:
        return ModbusLength(received);
    case EScanProtocol::kHostLink:
        return HostLinkLength(received);
    case EScanProtocol::kRawText:
        break;
    }
    // Raw text has no length of its own: a reply that comes in pieces ends on a silence.
    if (received.empty() || !silence.Over())
        return std::nullopt;
    return received.size();
}

std::optional<CReplyFound> FindReply(const CScanEntry& entry, const CReplyWait& wait)
{
    const std::span<const std::uint8_t> request = wait.request;
    const std::span<const std::uint8_t> received = wait.received;
    const std::size_t common = std::size_t(
        std::mismatch(request.begin(), request.end(), received.begin(), received.end()).first - request.begin());
    if (!request.empty() && common == request.size())
        return AfterCopy(entry, wait);
    // An echo comes whole, without a gap in it: a beginning of the request may still become one
    // until the line falls silent.
    if (common == received.size() && !wait.silence.Over())
        return std::nullopt;
    return FoundAt(entry, wait, 0, received.empty() ? wait.echo : ELineEcho::kNone);
}

}  // namespace polling
