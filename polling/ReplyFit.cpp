#include "polling/ReplyFit.h"

#include "polling/HostLinkDecode.h"
#include "polling/ModbusDecode.h"

namespace polling {
namespace {

using linelog::ECheck;
using linelog::CFrame;

constexpr std::uint8_t kExceptionBit = 0x80;
constexpr std::size_t kUnitAndHeader = 4;

// The byte count of a normal reply to a read, -1 where it is no read or would not fit a byte.
int ReadByteCount(const CModbusPdu& request)
{
    if (request.fault != EModbusFault::kNone || request.count < 0)
        return -1;
    int bytes = -1;
    switch (request.function) {
    case 0x01: case 0x02: bytes = (request.count + 7) / 8; break;
    case 0x03: case 0x04: case 0x17: bytes = 2 * request.count; break;
    default: break;
    }
    return bytes <= 0xFF ? bytes : -1;
}

CReplyKey ModbusKey(const CFrame& request)
{
    const CModbusPdu pdu = DecodeModbusRequest(request.bytes);
    if (pdu.slave < 0 || pdu.function < 0)
        return {};
    return {ECheck::kModbusRtu, pdu.slave, pdu.function, ReadByteCount(pdu), {}};
}

CReplyKey HostLinkKey(const CFrame& request)
{
    const CHostLinkPdu pdu = DecodeHostLinkRequest(request.bytes);
    if (!pdu.bFrame || pdu.unit < 0 || pdu.header.size() != 2)
        return {};
    CReplyKey key;
    key.check = ECheck::kHostLink;
    key.unitAndHeader.assign(request.bytes.begin() + 1, request.bytes.begin() + 1 + kUnitAndHeader);
    return key;
}

bool ModbusFits(const CReplyKey& key, const std::vector<std::uint8_t>& reply)
{
    if (reply.size() < 2 || reply[0] != key.slave || (reply[1] & ~kExceptionBit) != key.function)
        return false;
    if ((reply[1] & kExceptionBit) || key.byteCount < 0)
        return true;
    return reply.size() >= 3 && reply[2] == key.byteCount;
}

bool HostLinkFits(const CReplyKey& key, const std::vector<std::uint8_t>& reply)
{
    return reply.size() > kUnitAndHeader && reply[0] == '@' &&
           std::equal(key.unitAndHeader.begin(), key.unitAndHeader.end(), reply.begin() + 1);
}

}  // namespace

CReplyKey KeyOf(const CFrame& request)
{
    switch (request.check) {
    case ECheck::kModbusRtu: return ModbusKey(request);
    case ECheck::kHostLink: return HostLinkKey(request);
    case ECheck::kNone: break;
    }
    return {};
}

bool MayAnswer(const CReplyKey& key, const CFrame& reply)
{
    if (reply.verdict != linelog::EVerdict::kOk)
        return true;
    switch (key.check) {
    case ECheck::kModbusRtu: return ModbusFits(key, reply.bytes);
    case ECheck::kHostLink: return HostLinkFits(key, reply.bytes);
    case ECheck::kNone: break;
    }
    return true;
}

}  // namespace polling
