#include "polling/ReplyFit.h"

#include "polling/HostLinkDecode.h"
#include "polling/ModbusDecode.h"

namespace polling {
namespace {

using linelog::Check;
using linelog::Frame;

constexpr std::uint8_t kExceptionBit = 0x80;
constexpr std::size_t kUnitAndHeader = 4;

// The byte count of a normal reply to a read, -1 where it is no read or would not fit a byte.
int ReadByteCount(const ModbusPdu& request)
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

ReplyKey ModbusKey(const Frame& request)
{
    const ModbusPdu pdu = DecodeModbusRequest(request.bytes);
    if (pdu.slave < 0 || pdu.function < 0)
        return {};
    return {Check::ModbusRtu, pdu.slave, pdu.function, ReadByteCount(pdu), {}};
}

ReplyKey HostLinkKey(const Frame& request)
{
    const HostLinkPdu pdu = DecodeHostLinkRequest(request.bytes);
    if (!pdu.bFrame || pdu.unit < 0 || pdu.header.size() != 2)
        return {};
    ReplyKey key;
    key.check = Check::HostLink;
    key.unitAndHeader.assign(request.bytes.begin() + 1, request.bytes.begin() + 1 + kUnitAndHeader);
    return key;
}

bool ModbusFits(const ReplyKey& key, const std::vector<std::uint8_t>& reply)
{
    if (reply.size() < 2 || reply[0] != key.slave || (reply[1] & ~kExceptionBit) != key.function)
        return false;
    if ((reply[1] & kExceptionBit) || key.byteCount < 0)
        return true;
    return reply.size() >= 3 && reply[2] == key.byteCount;
}

bool HostLinkFits(const ReplyKey& key, const std::vector<std::uint8_t>& reply)
{
    return reply.size() > kUnitAndHeader && reply[0] == '@' &&
           std::equal(key.unitAndHeader.begin(), key.unitAndHeader.end(), reply.begin() + 1);
}

}  // namespace

ReplyKey KeyOf(const Frame& request)
{
    switch (request.check) {
    case Check::ModbusRtu: return ModbusKey(request);
    case Check::HostLink: return HostLinkKey(request);
    case Check::None: break;
    }
    return {};
}

bool MayAnswer(const ReplyKey& key, const Frame& reply)
{
    if (reply.verdict != linelog::Verdict::Ok)
        return true;
    switch (key.check) {
    case Check::ModbusRtu: return ModbusFits(key, reply.bytes);
    case Check::HostLink: return HostLinkFits(key, reply.bytes);
    case Check::None: break;
    }
    return true;
}

}  // namespace polling
