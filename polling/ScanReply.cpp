#include "polling/ScanReply.h"

#include <cstdio>

#include "codec/CheckValue.h"
#include "polling/HostLinkDecode.h"
#include "polling/ModbusDecode.h"

namespace polling {
namespace {

CScanReply BadCheck()
{
    return {EScanOutcome::kBadCheck, {}, "校验错误"};
}

std::string Code(const char* kind, int code, const std::string& name)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s %02X", kind, code);
    return name.empty() ? std::string(buf) : std::string(buf) + " " + name;
}

bool ModbusCrcOk(std::span<const std::uint8_t> frame)
{
    if (frame.size() < 4) {
        return false;
    }
    // The low byte of the CRC goes first on the line.
    const unsigned short crc = codec::CalcModbusCrc(frame.data(), static_cast<int>(frame.size() - 2));
    return frame[frame.size() - 2] == (crc >> 8) && frame[frame.size() - 1] == (crc & 0xFF);
}

CScanReply ReadModbus(std::span<const std::uint8_t> request, std::span<const std::uint8_t> reply)
{
    if (!ModbusCrcOk(reply)) {
        return BadCheck();
    }
    const CModbusPdu asked = DecodeModbusRequest(request);
    const CModbusPdu pdu = DecodeModbusReply(reply, asked);
    if (pdu.exceptionCode >= 0) {
        return {EScanOutcome::kException, {}, Code("异常", pdu.exceptionCode, ModbusExceptionName(pdu.exceptionCode))};
    }
    if (pdu.fault != EModbusFault::kNone || IsMismatchedReply(asked, pdu)) {
        return {EScanOutcome::kReply, {}, "应答与请求不符"};
    }
    CScanReply result;
    result.values = pdu.registers;
    for (bool bit : pdu.bits) {
        result.values.push_back(bit ? 1 : 0);
    }
    return result;
}

bool FcsOk(std::span<const std::uint8_t> frame)
{
    // The FCS covers "@" up to itself; "*" and CR follow it.
    if (frame.size() < 5) {
        return false;
    }
    const std::size_t covered = frame.size() - 4;
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", codec::CalcOmronFcs(frame.data(), static_cast<int>(covered)));
    return frame[covered] == digits[0] && frame[covered + 1] == digits[1];
}

CScanReply ReadHostLink(std::span<const std::uint8_t> request, std::span<const std::uint8_t> reply)
{
    if (!FcsOk(reply)) {
        return BadCheck();
    }
    const CHostLinkPdu asked = DecodeHostLinkRequest(request);
    const CHostLinkPdu pdu = DecodeHostLinkReply(reply, asked);
    if (pdu.endCode > 0) {
        return {EScanOutcome::kException, {}, Code("结束码", pdu.endCode, HostLinkEndCodeName(pdu.endCode))};
    }
    // A read is answered with as many words as it asked for, as a MODBUS read with its byte count.
    const bool bWordsAsAsked = asked.count < 0 || pdu.words.size() == std::size_t(asked.count);
    if (!pdu.bComplete || pdu.unit != asked.unit || pdu.header != asked.header || !bWordsAsAsked) {
        return {EScanOutcome::kReply, {}, "应答与请求不符"};
    }
    return {EScanOutcome::kReply, pdu.words, {}};
}

}  // namespace

CScanReply ReadScanReply(const CScanEntry& entry, std::span<const std::uint8_t> request,
                         std::span<const std::uint8_t> reply)
{
    switch (entry.protocol) {
    case EScanProtocol::kModbusRtu:
        return ReadModbus(request, reply);
    case EScanProtocol::kHostLink:
        return ReadHostLink(request, reply);
    case EScanProtocol::kRawText:
        break;
    }
    return {};
}

}  // namespace polling
