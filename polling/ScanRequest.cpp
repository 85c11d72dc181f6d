#include "polling/ScanRequest.h"

#include <cstdio>

#include "codec/CheckValue.h"
#include "codec/SendText.h"

namespace polling {
namespace {

constexpr int kMaxBitsRead = 2000;      // MODBUS 01 and 02
constexpr int kMaxRegistersRead = 125;  // MODBUS 03, 04 and the read of 17
constexpr int kMaxBitsWrite = 1968;     // MODBUS 0F
constexpr int kMaxRegistersWrite = 123; // MODBUS 10
constexpr int kMaxRegistersWrite17 = 121;
constexpr int kMaxHostLinkWords = 30;   // one frame of a Host Link read or write

void Put16(Bytes& out, int value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

Bytes WithCrc(Bytes frame)
{
    // The high byte of the result is the CRC's low byte, the one that goes first on the line.
    const unsigned short crc = codec::CalcModbusCrc(frame.data(), static_cast<int>(frame.size()));
    Put16(frame, crc);
    return frame;
}

bool InRange(int start, int count, int maxCount, int addressSpace)
{
    return count >= 1 && count <= maxCount && start >= 0 && start + count <= addressSpace;
}

std::string Hex(int value, int digits)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%0*X", digits, value & 0xFFFF);
    return buf;
}

Bytes HostLinkFrame(const std::string& body)
{
    Bytes out(body.begin(), body.end());
    const unsigned char fcs = codec::CalcOmronFcs(out.data(), static_cast<int>(out.size()));
    const std::string tail = Hex(fcs, 2) + "*\r";
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

bool IsHostLinkRead(const std::string& header)
{
    return header.size() == 2 && header[0] == 'R' &&
           std::string("RLHCGDJ").find(header[1]) != std::string::npos;
}

RequestOrError HostLinkRead(const CScanEntry& entry)
{
    if (!IsHostLinkRead(entry.header)) {
        return std::string("Host Link 头 ") + entry.header + " 不是读命令";
    }
    if (entry.slave < 0 || entry.slave > 31 || !InRange(entry.start, entry.count, kMaxHostLinkWords, 10000)) {
        return std::string("单元号、起始地址或个数超出范围");
    }
    char body[32];
    std::snprintf(body, sizeof body, "@%02d%s%04d%04d", entry.slave, entry.header.c_str(),
                  entry.start, entry.count);
    return HostLinkFrame(body);
}

RequestOrError ModbusRead(const CScanEntry& entry)
{
    const int fn = entry.function;
    if (fn != 0x01 && fn != 0x02 && fn != 0x03 && fn != 0x04) {
        return std::string("功能码 ") + Hex(fn, 2) + " 只在写回时发送";
    }
    const int maxCount = fn <= 0x02 ? kMaxBitsRead : kMaxRegistersRead;
    if (entry.slave < 1 || entry.slave > 247 || !InRange(entry.start, entry.count, maxCount, 0x10000)) {
        return std::string("从站地址、起始地址或个数超出范围");
    }
    Bytes frame{static_cast<std::uint8_t>(entry.slave), static_cast<std::uint8_t>(fn)};
    Put16(frame, entry.start);
    Put16(frame, entry.count);
    return WithCrc(frame);
}

RequestOrError RawText(const CScanEntry& entry)
{
    unsigned char buf[codec::kSendBufSize];
    int count = 0;
    if (codec::ParseSendText(entry.rawText, buf, &count) == nullptr || count == 0) {
        return std::string("发送文本无效或为空");
    }
    return Bytes(buf, buf + count);
}

RequestOrError ModbusWriteBits(const CScanEntry& entry, int address, const std::vector<std::uint16_t>& values)
{
    Bytes frame{static_cast<std::uint8_t>(entry.slave)};
    if (values.size() == 1) {
        frame.push_back(0x05);
        Put16(frame, address);
        Put16(frame, values[0] != 0 ? 0xFF00 : 0x0000);  // 05 takes FF00 for on, 0000 for off
        return WithCrc(frame);
    }
    frame.push_back(0x0F);
    Put16(frame, address);
    Put16(frame, static_cast<int>(values.size()));
    Bytes packed((values.size() + 7) / 8, 0);  // the first coil in the low bit of the first byte
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] != 0) {
            packed[i / 8] = static_cast<std::uint8_t>(packed[i / 8] | (1u << (i % 8)));
        }
    }
    frame.push_back(static_cast<std::uint8_t>(packed.size()));
    frame.insert(frame.end(), packed.begin(), packed.end());
    return WithCrc(frame);
}

RequestOrError ModbusWriteRegisters(const CScanEntry& entry, int address, const std::vector<std::uint16_t>& values)
{
    Bytes frame{static_cast<std::uint8_t>(entry.slave)};
    const int n = static_cast<int>(values.size());
    if (entry.function == 0x17) {
        frame.push_back(0x17);  // reads the entry's range back in the same exchange
        Put16(frame, entry.start);
        Put16(frame, entry.count);
    } else if (n == 1) {
        frame.push_back(0x06);
        Put16(frame, address);
        Put16(frame, values[0]);
        return WithCrc(frame);
    } else {
        frame.push_back(0x10);
    }
    Put16(frame, address);
    Put16(frame, n);
    frame.push_back(static_cast<std::uint8_t>(2 * n));
    for (std::uint16_t v : values) {
        Put16(frame, v);
    }
    return WithCrc(frame);
}

RequestOrError ModbusWrite(const CScanEntry& entry, int address, const std::vector<std::uint16_t>& values)
{
    const bool bits = IsBitEntry(entry);
    if (entry.function == 0x02 || entry.function == 0x04) {
        return std::string("功能码 ") + Hex(entry.function, 2) + " 读的是输入，不能写";
    }
    int maxCount = bits ? kMaxBitsWrite : kMaxRegistersWrite;
    if (entry.function == 0x17) {
        maxCount = kMaxRegistersWrite17;
    }
    const int n = static_cast<int>(values.size());
    if (entry.slave < 1 || entry.slave > 247 || !InRange(address, n, maxCount, 0x10000)) {
        return std::string("从站地址、地址或个数超出范围");
    }
    return bits ? ModbusWriteBits(entry, address, values) : ModbusWriteRegisters(entry, address, values);
}

RequestOrError HostLinkWrite(const CScanEntry& entry, int address, const std::vector<std::uint16_t>& values)
{
    if (entry.header.size() != 2 || (entry.header[0] != 'R' && entry.header[0] != 'W') ||
        std::string("RLHCDJ").find(entry.header[1]) == std::string::npos) {
        return std::string("Host Link 头 ") + entry.header + " 没有写命令";
    }
    const int n = static_cast<int>(values.size());
    if (entry.slave < 0 || entry.slave > 31 || !InRange(address, n, kMaxHostLinkWords, 10000)) {
        return std::string("单元号、地址或个数超出范围");
    }
    char head[16];
    std::snprintf(head, sizeof head, "@%02dW%c%04d", entry.slave, entry.header[1], address);
    std::string body = head;
    for (std::uint16_t v : values) {
        body += Hex(v, 4);
    }
    return HostLinkFrame(body);
}

}  // namespace

bool IsBitEntry(const CScanEntry& entry)
{
    if (entry.protocol != EScanProtocol::kModbusRtu) {
        return false;
    }
    const int fn = entry.function;
    return fn == 0x01 || fn == 0x02 || fn == 0x05 || fn == 0x0F;
}

RequestOrError BuildReadRequest(const CScanEntry& entry)
{
    switch (entry.protocol) {
    case EScanProtocol::kModbusRtu:
        return ModbusRead(entry);
    case EScanProtocol::kHostLink:
        return HostLinkRead(entry);
    case EScanProtocol::kRawText:
        return RawText(entry);
    }
    return std::string("未知协议");
}

RequestOrError BuildWriteRequest(const CScanEntry& entry, int address,
                                 const std::vector<std::uint16_t>& values)
{
    switch (entry.protocol) {
    case EScanProtocol::kModbusRtu:
        return ModbusWrite(entry, address, values);
    case EScanProtocol::kHostLink:
        return HostLinkWrite(entry, address, values);
    case EScanProtocol::kRawText:
        break;
    }
    return std::string("原始文本条目不能写回");
}

bool ReadsTheSame(const CScanEntry& a, const CScanEntry& b)
{
    return a.protocol == b.protocol && a.slave == b.slave && a.function == b.function &&
           a.header == b.header && a.rawText == b.rawText && a.start == b.start && a.count == b.count;
}

EAddressStyle EntryAddressStyle(const CScanEntry& entry, EAddressStyle style)
{
    return entry.protocol == EScanProtocol::kModbusRtu ? style : EAddressStyle::kZeroBased;
}

}  // namespace polling
