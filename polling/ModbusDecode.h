#pragma once
// What a MODBUS RTU frame says: slave, function and the fields of the common functions.
// A frame is slave(1) function(1) data CRC(2); a reply with bit 7 of the function set is an
// exception reply whose one data byte is the exception code.
//
//   request 01 03 00 00 00 02 C4 0B        --> slave 1, 03, start 0, count 2
//   reply   01 03 04 00 15 03 29 2A D9     --> slave 1, 03, 4 bytes, registers 0015 0329
//   reply   01 83 02 C0 F1                 --> slave 1, exception 02 (illegal data address)
//   reply   01 03 02 00 15 79 8B           --> to the request above: 1 register of the 2 asked
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace polling {

// What keeps a frame's fields from meaning what its function says, the first found.
enum class EModbusFault {
    kNone,
    kNotDecoded,     // a function the decoder does not know: its data bytes are kept
    kLength,         // the frame's length does not fit its function
    kOddByteCount,   // a register reply whose byte count is odd: its data bytes are kept
    kCountMismatch,  // a reply with other than the registers or bits its request asked for
    kAddressRange,   // registers or bits that pass 65535, or the reply to such a request
};

struct CModbusPdu {
    EModbusFault fault = EModbusFault::kLength;  // till the fields are read
    int slave = -1;
    int function = -1;        // without the exception bit
    int exceptionCode = -1;   // an exception reply's code, else -1
    int address = -1;         // request: start address (05/06: the address written); read
                              // reply: its request's where it answers as asked, else -1
    int count = -1;           // request: quantity (05/06: -1); reply: its byte count
    std::vector<std::uint16_t> registers;  // 03/04/23 replies, 06/16 values written
    std::vector<bool> bits;                // 01/02 replies, 05/15 values written
    std::vector<std::uint8_t> data;        // kNotDecoded, kOddByteCount: the bytes after the
                                           // function, or after the byte count
};

CModbusPdu DecodeModbusRequest(std::span<const std::uint8_t> frame);

// A reply read with its request, which says how many registers or bits it carries.
CModbusPdu DecodeModbusReply(std::span<const std::uint8_t> frame, const CModbusPdu& request);

// A reply from another slave, or with another function, than its request's.
bool IsMismatchedReply(const CModbusPdu& request, const CModbusPdu& reply);

// The names of the common functions and of the exception codes; empty for others.
std::string ModbusFunctionName(int function);
std::string ModbusExceptionName(int code);

// One line for the frame window and the export, UTF-8: the fields, then what is wrong with
// them ("数量与请求不符"). `request` is null for a request.
std::string DescribeModbus(const CModbusPdu& pdu, const CModbusPdu* request);

}  // namespace polling
