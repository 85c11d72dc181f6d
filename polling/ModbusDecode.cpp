/*
 * Splits MODBUS RTU frames into CModbusPdu and writes that as one line of text. A pdu has fault
 * kLength until its fields are read, so an early return leaves the frame marked as ill-sized.
 * Requests are decoded first; a reply is then read against its request, which supplies the start
 * address and the expected size that a read reply doesn't carry. Describing takes its fields from
 * the pdu alone, with Fields choosing by fault which of them are shown. The CRC is cut off without
 * being compared.
 */
#include "polling/ModbusDecode.h"

#include <cstdio>

#include "codec/HexDigits.h"

namespace polling {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr int kExceptionBit = 0x80;
constexpr int kAddresses = 0x10000;  // a register or coil address is 16 bits: 0 to 65535

// High byte first: 03 29 gives 809. The caller must have checked that at + 1 is inside p.
int Word(Bytes p, std::size_t at)
{
    return (p[at] << 8) | p[at + 1];
}

// The frame without its CRC; empty when it is too short to carry slave, function and CRC.
Bytes Payload(Bytes frame)
{
    // A result is thus either empty or at least two bytes long, so once Header has set slave, p[1]
    // can be read.
    return frame.size() < 4 ? Bytes{} : frame.first(frame.size() - 2);
}

EModbusFault Fits(bool bFits)
{
    return bFits ? EModbusFault::kNone : EModbusFault::kLength;
}

// A range of `count` from `address` that passes the last address.
EModbusFault InRange(int address, int count)
{
    // The last address itself is allowed: 65535 with count 1 sums to 65536 and passes, with count
    // 2 it doesn't.
    return address + count > kAddresses ? EModbusFault::kAddressRange : EModbusFault::kNone;
}

std::vector<std::uint16_t> Registers(Bytes data)
{
    std::vector<std::uint16_t> registers;
    for (std::size_t i = 0; i + 1 < data.size(); i += 2)
        registers.push_back(static_cast<std::uint16_t>(Word(data, i)));
    return registers;
}

std::vector<bool> Bits(Bytes data, std::size_t count)
{
    std::vector<bool> bits;
    // The lowest bit of each byte comes first, so 05 with count 3 gives 1 0 1. Stopping at the end
    // of data covers a count larger than the bytes sent.
    for (std::size_t i = 0; i < count && i / 8 < data.size(); ++i)
        bits.push_back(((data[i / 8] >> (i % 8)) & 1) != 0);
    return bits;
}

// Slave, function and exception code of any frame long enough.
CModbusPdu Header(Bytes p)
{
    CModbusPdu pdu;
    if (p.size() < 2)
        return pdu;
    pdu.slave = p[0];
    pdu.function = p[1] & ~kExceptionBit;
    return pdu;
}

// 15, 16 and 23 requests: the byte count at `at`, the data after it to the end.
bool TakeWriteData(CModbusPdu& pdu, Bytes p, std::size_t at, int count)
{
    if (p.size() < at + 1 || p.size() != at + 1 + p[at])
        return false;
    const Bytes data = p.subspan(at + 1);
    if (pdu.function == 0x0F) {
        // Values are stored before their size is judged; on a misfit the caller sets kLength, and
        // Fields then shows none of them. Ten coils need (10 + 7) / 8 = 2 bytes.
        pdu.bits = Bits(data, static_cast<std::size_t>(count));
        return data.size() == (static_cast<std::size_t>(count) + 7) / 8;
    }
    pdu.registers = Registers(data);
    return data.size() == 2 * static_cast<std::size_t>(count);
}

EModbusFault WriteRequest(CModbusPdu& pdu, Bytes p)
{
    pdu.count = p.size() >= 6 ? Word(p, 4) : -1;
    if (pdu.count < 0 || !TakeWriteData(pdu, p, 6, pdu.count))
        return EModbusFault::kLength;
    return InRange(pdu.address, pdu.count);
}

// 23: the read's start and count, then the write's start, count and values.
EModbusFault ReadWriteRequest(CModbusPdu& pdu, Bytes p)
{
    pdu.count = p.size() >= 6 ? Word(p, 4) : -1;
    // Payload bytes 2 to 9 are four words and byte 10 is the byte count. Testing for 10 bytes
    // first keeps Word(p, 8) in bounds.
    if (p.size() < 10 || !TakeWriteData(pdu, p, 10, Word(p, 8)))
        return EModbusFault::kLength;
    // address and count keep the read half only. The write's start is checked here but not stored,
    // which is why RequestFields shows the written values without addresses.
    const EModbusFault read = InRange(pdu.address, pdu.count);
    return read != EModbusFault::kNone ? read : InRange(Word(p, 6), Word(p, 8));
}

}  // namespace

CModbusPdu DecodeModbusRequest(Bytes frame)
{
    const Bytes p = Payload(frame);
    CModbusPdu pdu = Header(p);
    if (pdu.slave < 0 || p[1] & kExceptionBit)
        return pdu;
    if (p.size() >= 6)
        pdu.address = Word(p, 2);
    switch (pdu.function) {
    case 0x01: case 0x02: case 0x03: case 0x04:
        pdu.count = p.size() >= 6 ? Word(p, 4) : -1;
        pdu.fault = p.size() == 6 ? InRange(pdu.address, pdu.count) : EModbusFault::kLength;
        break;
    case 0x05:
        pdu.fault = Fits(p.size() == 6);
        if (p.size() == 6)
            pdu.bits = {Word(p, 4) == 0xFF00};
        break;
    case 0x06:
        pdu.fault = Fits(p.size() == 6);
        if (p.size() == 6)
            pdu.registers = {static_cast<std::uint16_t>(Word(p, 4))};
        break;
    case 0x0F: case 0x10:
        pdu.fault = WriteRequest(pdu, p);
        break;
    case 0x17:
        pdu.fault = ReadWriteRequest(pdu, p);
        break;
    default:
        // The address was filled in above before the function was looked at, so it is taken back:
        // in an unknown function these bytes may mean something else.
        pdu.address = -1;
        pdu.fault = EModbusFault::kNotDecoded;
        pdu.data.assign(p.begin() + 2, p.end());
        break;
    }
    return pdu;
}

namespace {

// 01-04 and 23 replies: the byte count, then the bits or registers of the request, as many as
// it asked for.
void ReadReply(CModbusPdu& pdu, Bytes p, const CModbusPdu& request, bool bSameExchange)
{
    // p[2] is the byte count; when more or fewer bytes follow it, kLength stays and nothing is
    // read.
    if (p.size() < 3 || p.size() != 3u + p[2])
        return;
    pdu.count = p[2];
    const Bytes data = p.subspan(3);
    const bool bBits = pdu.function <= 0x02;
    const bool bAsked = bSameExchange && request.fault == EModbusFault::kNone;
    // Bits are packed eight to a byte, registers take two bytes each: 10 coils ask for 2 bytes, 2
    // registers for 4. The value is used only when bAsked holds, since a bad request may have
    // count -1.
    const int asked = bBits ? (request.count + 7) / 8 : 2 * request.count;
    if (!bBits && pdu.count % 2 != 0) {
        pdu.fault = EModbusFault::kOddByteCount;
        pdu.data.assign(data.begin(), data.end());
        return;
    }
    // A reply of 2 bytes to a request for 2 registers is a kCountMismatch. A request past the last
    // address hands its fault to the reply. When the request belongs to another exchange or has a
    // bad length, the size can't be judged: the reply gets kNone, but no address.
    if (bAsked && pdu.count != asked)
        pdu.fault = EModbusFault::kCountMismatch;
    else if (bSameExchange && request.fault == EModbusFault::kAddressRange)
        pdu.fault = EModbusFault::kAddressRange;
    else
        pdu.fault = EModbusFault::kNone;
    const bool bAsAsked = bAsked && pdu.fault == EModbusFault::kNone;
    pdu.address = bAsAsked ? request.address : -1;
    // With a matching request the padding bits are dropped: 10 coils show as 10 bits, not the 16
    // of both bytes.
    if (bBits)
        pdu.bits = Bits(data, bAsAsked ? static_cast<std::size_t>(request.count) : data.size() * 8);
    else
        pdu.registers = Registers(data);
}

}  // namespace

CModbusPdu DecodeModbusReply(Bytes frame, const CModbusPdu& request)
{
    const Bytes p = Payload(frame);
    CModbusPdu pdu = Header(p);
    if (pdu.slave < 0)
        return pdu;
    if (p[1] & kExceptionBit) {
        // An exception code is kept even if the frame is too long, and Fields then shows the code
        // rather than the length fault.
        pdu.fault = Fits(p.size() == 3);
        pdu.exceptionCode = p.size() >= 3 ? p[2] : -1;
        return pdu;
    }
    const bool bSameExchange = request.function == pdu.function && request.slave == pdu.slave;
    switch (pdu.function) {
    case 0x01: case 0x02: case 0x03: case 0x04: case 0x17:
        ReadReply(pdu, p, request, bSameExchange);
        break;
    case 0x0F: case 0x10:
        // The reply to 15 and 16 is start and quantity with no values. The request decoder
        // supplies slave, function and address, but it wants a byte count too and reports kLength,
        // so count and fault are set again for the six-byte form.
        pdu = DecodeModbusRequest(frame);
        pdu.count = p.size() == 6 ? Word(p, 4) : -1;
        pdu.fault = p.size() == 6 ? InRange(pdu.address, pdu.count) : EModbusFault::kLength;
        break;
    default:  // 05 and 06 repeat their request; a function not decoded keeps its bytes
        pdu = DecodeModbusRequest(frame);
        break;
    }
    return pdu;
}

bool IsMismatchedReply(const CModbusPdu& request, const CModbusPdu& reply)
{
    // Both functions are without the exception bit, so 83 answers 03.
    return request.slave != reply.slave || request.function != reply.function;
}

std::string ModbusFunctionName(int function)
{
    switch (function) {
    case 0x01: return "读线圈";
    case 0x02: return "读离散输入";
    case 0x03: return "读保持寄存器";
    case 0x04: return "读输入寄存器";
    case 0x05: return "写单个线圈";
    case 0x06: return "写单个寄存器";
    case 0x0F: return "写多个线圈";
    case 0x10: return "写多个寄存器";
    case 0x17: return "读写多个寄存器";
    default: return {};
    }
}

std::string ModbusExceptionName(int code)
{
    switch (code) {
    case 0x01: return "非法功能";
    case 0x02: return "非法数据地址";
    case 0x03: return "非法数据值";
    case 0x04: return "从站设备故障";
    case 0x05: return "确认";
    case 0x06: return "从站设备忙";
    case 0x08: return "存储奇偶性差错";
    case 0x0A: return "网关路径不可用";
    case 0x0B: return "网关目标设备未响应";
    default: return {};
    }
}

namespace {

std::string Format(const char* format, int a, int b = 0, int c = 0)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

bool IsRead(int function)
{
    // Function 0 would pass as well, but Fields returns on kNotDecoded before ReplyFields asks.
    return function <= 0x04 || function == 0x17;
}

// "[0] 0015 21 21": address, hex, unsigned, signed; the address only where it is known.
std::string RegisterText(const std::vector<std::uint16_t>& registers, int address)
{
    std::string text;
    for (std::size_t i = 0; i < registers.size(); ++i) {
        const int value = registers[i];
        if (address >= 0)
            text += Format(" [%d]", address + static_cast<int>(i));
        text += Format(" %04X %u %d", value, static_cast<unsigned>(value),
                       static_cast<std::int16_t>(value));
    }
    return text;
}

std::string BitText(const std::vector<bool>& bits, int address)
{
    std::string text = address >= 0 ? Format(" [%d]", address) : std::string();
    for (const bool bit : bits)
        text += bit ? " 1" : " 0";
    return text;
}

// " 0E 01 00"
std::string HexText(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    for (const std::uint8_t byte : bytes) {
        text += ' ';
        codec::AppendHexByte(text, byte);
    }
    return text;
}

std::string Range(const CModbusPdu& pdu)
{
    return Format(" 地址%d 数量%d", pdu.address, pdu.count);
}

// 15 and 16 give their values by address where the range holds, else after it.
std::string RequestFields(const CModbusPdu& pdu, int at)
{
    switch (pdu.function) {
    case 0x17: return Range(pdu) + " 写" + RegisterText(pdu.registers, -1);
    case 0x05: return BitText(pdu.bits, at);
    case 0x06: return RegisterText(pdu.registers, at);
    case 0x0F: return (at < 0 ? Range(pdu) : std::string()) + BitText(pdu.bits, at);
    case 0x10: return (at < 0 ? Range(pdu) : std::string()) + RegisterText(pdu.registers, at);
    default: return Range(pdu);
    }
}

std::string ReplyFields(const CModbusPdu& pdu, int at)
{
    if (IsRead(pdu.function)) {
        std::string text = Format(" %d字节", pdu.count);
        if (pdu.fault == EModbusFault::kOddByteCount)
            return text + HexText(pdu.data);
        return text + (pdu.function <= 0x02 ? BitText(pdu.bits, at) : RegisterText(pdu.registers, at));
    }
    switch (pdu.function) {
    case 0x05: return BitText(pdu.bits, at);
    case 0x06: return RegisterText(pdu.registers, at);
    default: return Range(pdu);
    }
}

const char* FaultText(EModbusFault fault)
{
    switch (fault) {
    case EModbusFault::kOddByteCount: return " 字节数为奇数";
    case EModbusFault::kCountMismatch: return " 数量与请求不符";
    case EModbusFault::kAddressRange: return " 地址越界";
    default: return "";
    }
}

std::string Fields(const CModbusPdu& pdu, bool bRequest)
{
    // The order matters: an exception code outranks a fault, and kNotDecoded and kLength return
    // before the field functions, which would print values that were not fully read.
    if (pdu.exceptionCode >= 0) {
        const std::string name = ModbusExceptionName(pdu.exceptionCode);
        return Format(" 异常%02X", pdu.exceptionCode) + (name.empty() ? "" : " " + name);
    }
    if (pdu.fault == EModbusFault::kNotDecoded)
        return " 未解码" + HexText(pdu.data);
    if (pdu.fault == EModbusFault::kLength)
        return " 长度与功能不符";
    // Addresses show only where the range holds: past 65535 there are none.
    const int at = pdu.fault == EModbusFault::kAddressRange ? -1 : pdu.address;
    return (bRequest ? RequestFields(pdu, at) : ReplyFields(pdu, at)) + FaultText(pdu.fault);
}

}  // namespace

std::string DescribeModbus(const CModbusPdu& pdu, const CModbusPdu* request)
{
    if (pdu.slave < 0)
        return {};
    std::string text = Format("从站%d 功能%02X", pdu.slave, pdu.function);
    const std::string name = ModbusFunctionName(pdu.function);
    if (!name.empty())
        text += " " + name;
    text += Fields(pdu, request == nullptr);
    // A request too short to hold a slave gives nothing to compare with.
    if (request && request->slave >= 0 && IsMismatchedReply(*request, pdu))
        text += " 与请求不符";
    return text;
}

}  // namespace polling
