/*
 * Decodes MODBUS RTU requests and replies into a ModbusPdu and describes them in one line of text.
 * Both decoders strip the CRC without verifying it, read slave and function, then branch on the
 * function code for the rest. A reply takes from its request what it does not carry itself, such
 * as the start address of a read and the exact number of bits. bComplete tells whether the length
 * fitted the function, and the description prints the data only then or for an exception.
 */
#include "polling/ModbusDecode.h"

#include <cstdio>

namespace polling {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr int kExceptionBit = 0x80;

// High byte first: 01 2C gives 300. The caller must make sure that `at` + 1 is inside the data.
int Word(Bytes p, std::size_t at)
{
    return (p[at] << 8) | p[at + 1];
}

// The frame without its CRC; empty when it is too short to carry slave, function and CRC.
Bytes Payload(Bytes frame)
{
    // An empty result makes Header leave the slave at -1, which is how callers recognise a frame
    // that is too short.
    return frame.size() < 4 ? Bytes{} : frame.first(frame.size() - 2);
}

// A trailing odd byte is dropped; whether the length is right is for the caller to judge.
std::vector<std::uint16_t> Registers(Bytes data)
{
    std::vector<std::uint16_t> registers;
    for (std::size_t i = 0; i + 1 < data.size(); i += 2)
        registers.push_back(static_cast<std::uint16_t>(Word(data, i)));
    return registers;
}

// The lowest bit of the first byte comes first, so 0x05 with a count of 3 gives 1 0 1. Running out
// of data ends the list early, even if `count` asks for more.
std::vector<bool> Bits(Bytes data, std::size_t count)
{
    std::vector<bool> bits;
    for (std::size_t i = 0; i < count && i / 8 < data.size(); ++i)
        bits.push_back(((data[i / 8] >> (i % 8)) & 1) != 0);
    return bits;
}

// Slave, function and exception code of any frame long enough.
ModbusPdu Header(Bytes p)
{
    ModbusPdu pdu;
    if (p.size() < 2)
        return pdu;
    pdu.slave = p[0];
    // Without the exception bit, 0x83 becomes function 3 and compares equal to its request's
    // function.
    pdu.function = p[1] & ~kExceptionBit;
    return pdu;
}

// 15, 16 and 23 requests: the byte count at `at`, the data after it to the end.
bool TakeWriteData(ModbusPdu& pdu, Bytes p, std::size_t at, int count)
{
    // The first test protects the read of p[at] in the second. Two registers in a function 16
    // request, with `at` = 6, need 6 + 1 + 4 = 11 bytes.
    if (p.size() < at + 1 || p.size() != at + 1 + p[at])
        return false;
    const Bytes data = p.subspan(at + 1);
    if (pdu.function == 0x0F) {
        pdu.bits = Bits(data, static_cast<std::size_t>(count));
        // Bits are packed eight to a byte and rounded up: 10 coils need (10 + 7) / 8 = 2 bytes.
        return data.size() == (static_cast<std::size_t>(count) + 7) / 8;
    }
    pdu.registers = Registers(data);
    return data.size() == 2 * static_cast<std::size_t>(count);
}

}  // namespace

ModbusPdu DecodeModbusRequest(Bytes frame)
{
    const Bytes p = Payload(frame);
    ModbusPdu pdu = Header(p);
    // The slave test has to come first, because p is empty when the slave is -1 and p[1] would be
    // out of range.
    if (pdu.slave < 0 || p[1] & kExceptionBit)
        return pdu;
    // The address sits in the same place for all the functions handled below.
    if (p.size() >= 6)
        pdu.address = Word(p, 2);
    switch (pdu.function) {
    case 0x01: case 0x02: case 0x03: case 0x04:
        pdu.count = p.size() >= 6 ? Word(p, 4) : -1;
        pdu.bComplete = p.size() == 6;
        break;
    case 0x05:
        pdu.bComplete = p.size() == 6;
        // FF00 means on; any other value is shown as off.
        if (pdu.bComplete)
            pdu.bits = {Word(p, 4) == 0xFF00};
        break;
    case 0x06:
        pdu.bComplete = p.size() == 6;
        if (pdu.bComplete)
            pdu.registers = {static_cast<std::uint16_t>(Word(p, 4))};
        break;
    case 0x0F: case 0x10:
        pdu.count = p.size() >= 6 ? Word(p, 4) : -1;
        // A count of 0 or more also proves that six bytes are there, so the byte count is looked
        // for right after them.
        pdu.bComplete = pdu.count >= 0 && TakeWriteData(pdu, p, 6, pdu.count);
        break;
    case 0x17:
        // Function 23 reads and writes at once. Address and count describe the read part, while
        // the write count at offset 8 is used only to check the data.
        pdu.count = p.size() >= 6 ? Word(p, 4) : -1;
        pdu.bComplete = p.size() >= 10 && TakeWriteData(pdu, p, 10, Word(p, 8));
        break;
    default:
        break;
    }
    return pdu;
}

// Exceptions are settled first, since their third byte is a code and not a byte count. Read
// replies are then split into registers or bits, and write replies are read with the request
// decoder.
ModbusPdu DecodeModbusReply(Bytes frame, const ModbusPdu& request)
{
    const Bytes p = Payload(frame);
    ModbusPdu pdu = Header(p);
    if (pdu.slave < 0)
        return pdu;
    if (p[1] & kExceptionBit) {
        // 01 83 02 plus the CRC gives slave 1, function 3, exception code 2.
        pdu.bComplete = p.size() == 3;
        pdu.exceptionCode = p.size() >= 3 ? p[2] : -1;
        return pdu;
    }
    const bool bSameExchange = request.function == pdu.function && request.slave == pdu.slave;
    pdu.address = bSameExchange ? request.address : -1;
    switch (pdu.function) {
    case 0x01: case 0x02: case 0x03: case 0x04: case 0x17: {
        if (p.size() < 3)
            break;
        // In a read reply, count holds bytes and not registers: 01 03 04 00 15 03 29 has a count
        // of 4 and two registers, and its length is 3 + 4 = 7.
        pdu.count = p[2];
        pdu.bComplete = p.size() == 3u + p[2];
        const Bytes data = p.subspan(3);
        if (pdu.function > 0x02) {
            pdu.registers = Registers(data);
            break;
        }
        // Replies pad bits to whole bytes. If 10 coils were asked for, two bytes arrive and only
        // 10 bits are shown; without a matching request all 16 are.
        const bool bKnown = bSameExchange && request.count > 0 &&
                            static_cast<std::size_t>(request.count) <= data.size() * 8;
        pdu.bits = Bits(data, bKnown ? static_cast<std::size_t>(request.count) : data.size() * 8);
        break;
    }
    case 0x05: case 0x06: case 0x0F: case 0x10:
        // Write replies start like their request, so the address now comes from the reply itself.
        // Functions 15 and 16 return no data, which the request decoder expects, hence their
        // length and count are set again here.
        pdu = DecodeModbusRequest(frame);
        if (pdu.function == 0x0F || pdu.function == 0x10) {
            pdu.bComplete = p.size() == 6;
            pdu.count = p.size() == 6 ? Word(p, 4) : -1;
        }
        break;
    default:
        break;
    }
    return pdu;
}

bool IsMismatchedReply(const ModbusPdu& request, const ModbusPdu& reply)
{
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

// Formats up to three numbers; arguments the format doesn't use are ignored. The buffer cuts off
// anything beyond 63 characters, so longer texts are built by appending pieces.
std::string Format(const char* format, int a, int b = 0, int c = 0)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// "[0] 0015 21 21": address, hex, unsigned, signed; the address only where it is known.
std::string RegisterText(const ModbusPdu& pdu)
{
    std::string text;
    for (std::size_t i = 0; i < pdu.registers.size(); ++i) {
        const int value = pdu.registers[i];
        if (pdu.address >= 0)
            text += Format(" [%d]", pdu.address + static_cast<int>(i));
        text += Format(" %04X %u %d", value, static_cast<unsigned>(value),
                       static_cast<std::int16_t>(value));
    }
    return text;
}

// Only the first bit's address is printed, as in " [19] 1 0 1"; the others follow on from it.
std::string BitText(const ModbusPdu& pdu)
{
    std::string text = pdu.address >= 0 ? Format(" [%d]", pdu.address) : std::string();
    for (const bool bit : pdu.bits)
        text += bit ? " 1" : " 0";
    return text;
}

// Chooses the part of the line that depends on function and direction. The exception test comes
// first because such a reply has no data, whatever its function.
std::string Fields(const ModbusPdu& pdu, bool bRequest)
{
    const bool bReads = pdu.function <= 0x04 || pdu.function == 0x17;
    if (pdu.exceptionCode >= 0)
        return Format(" 异常%02X ", pdu.exceptionCode) + ModbusExceptionName(pdu.exceptionCode);
    if (bRequest && bReads) {
        std::string text = Format(" 地址%d 数量%d", pdu.address, pdu.count);
        if (pdu.function == 0x17) {
            ModbusPdu written;  // its own address is not the read's: the values go without
            written.registers = pdu.registers;
            text += " 写" + RegisterText(written);
        }
        return text;
    }
    // Reads of coils and inputs fill bits, other reads fill registers, so whichever list is filled
    // picks the layout.
    if (!bRequest && bReads)
        return Format(" %d字节", pdu.count) + (pdu.bits.empty() ? RegisterText(pdu) : BitText(pdu));
    if (pdu.function == 0x05 || pdu.function == 0x0F)
        return bRequest || pdu.function == 0x05 ? BitText(pdu) : Format(" 地址%d 数量%d", pdu.address, pdu.count);
    if (pdu.function == 0x10 && !bRequest)
        return Format(" 地址%d 数量%d", pdu.address, pdu.count);
    // What remains is function 6 in both directions and the request of function 16, all of which
    // carry register values.
    return RegisterText(pdu);
}

}  // namespace

std::string DescribeModbus(const ModbusPdu& pdu, const ModbusPdu* request)
{
    if (pdu.slave < 0)
        return {};
    std::string text = Format("从站%d 功能%02X", pdu.slave, pdu.function);
    const std::string name = ModbusFunctionName(pdu.function);
    if (!name.empty())
        text += " " + name;
    // A function the decoders don't know never becomes complete, so it gets the length text too,
    // unless it is an exception reply.
    if (pdu.bComplete || pdu.exceptionCode >= 0)
        text += Fields(pdu, request == nullptr);
    else
        text += " 长度与功能不符";
    // A request that could not be decoded has slave -1 and is not compared.
    if (request && request->slave >= 0 && IsMismatchedReply(*request, pdu))
        text += " 与请求不符";
    return text;
}

}  // namespace polling
