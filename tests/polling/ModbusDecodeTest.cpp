/*
 * Decodes Modbus RTU frames and compares their descriptions with fixed Chinese texts. A request is
 * decoded alone and its reply together with it, since a read reply holds neither the start address
 * nor the exact number of coils. The table covers reads, writes, exceptions, replies that do not
 * match and replies of the wrong length. Two smaller tests cover exception names and a frame that
 * is too short.
 */
#include "polling/ModbusDecode.h"

#include <gtest/gtest.h>

#include "LogFrames.h"

namespace polling {
namespace {

using logtest::Bytes;
using logtest::WithCrc;

// The byte lists leave out the CRC, which the test adds to both before decoding.
struct Exchange {
    const char* name;
    Bytes request;
    Bytes reply;
    const char* requestText;
    const char* replyText;
};

// Coils are read from the lowest bit of each byte up: CD gives 1 0 1 1 0 0 1 1 and the 01 after it
// gives 1 0. The request asked for 10 coils, so the remaining six bits are padding and not shown.
// An exception reply has the top bit of the function code set, so 83 is reported as function 03
// and AB as 2B. A reply from another slave or function is still decoded, but without address
// labels.
const Exchange kExchanges[] = {
    {"read coils", {0x01, 0x01, 0x00, 0x13, 0x00, 0x0A}, {0x01, 0x01, 0x02, 0xCD, 0x01},
     "从站1 功能01 读线圈 地址19 数量10", "从站1 功能01 读线圈 2字节 [19] 1 0 1 1 0 0 1 1 1 0"},
    {"read inputs", {0x02, 0x02, 0x00, 0x00, 0x00, 0x03}, {0x02, 0x02, 0x01, 0x05},
     "从站2 功能02 读离散输入 地址0 数量3", "从站2 功能02 读离散输入 1字节 [0] 1 0 1"},
    {"read holding", {0x01, 0x03, 0x00, 0x00, 0x00, 0x02}, {0x01, 0x03, 0x04, 0x00, 0x15, 0xFF, 0xFE},
     "从站1 功能03 读保持寄存器 地址0 数量2",
     "从站1 功能03 读保持寄存器 4字节 [0] 0015 21 21 [1] FFFE 65534 -2"},
    {"read input registers", {0x11, 0x04, 0x00, 0x08, 0x00, 0x01}, {0x11, 0x04, 0x02, 0x80, 0x00},
     "从站17 功能04 读输入寄存器 地址8 数量1", "从站17 功能04 读输入寄存器 2字节 [8] 8000 32768 -32768"},
    {"write coil", {0x01, 0x05, 0x00, 0xAC, 0xFF, 0x00}, {0x01, 0x05, 0x00, 0xAC, 0xFF, 0x00},
     "从站1 功能05 写单个线圈 [172] 1", "从站1 功能05 写单个线圈 [172] 1"},
    {"write register", {0x01, 0x06, 0x00, 0x01, 0x00, 0x03}, {0x01, 0x06, 0x00, 0x01, 0x00, 0x03},
     "从站1 功能06 写单个寄存器 [1] 0003 3 3", "从站1 功能06 写单个寄存器 [1] 0003 3 3"},
    {"write coils", {0x01, 0x0F, 0x00, 0x13, 0x00, 0x0A, 0x02, 0xCD, 0x01},
     {0x01, 0x0F, 0x00, 0x13, 0x00, 0x0A},
     "从站1 功能0F 写多个线圈 [19] 1 0 1 1 0 0 1 1 1 0", "从站1 功能0F 写多个线圈 地址19 数量10"},
    {"write registers", {0x01, 0x10, 0x00, 0x01, 0x00, 0x02, 0x04, 0x00, 0x0A, 0x01, 0x02},
     {0x01, 0x10, 0x00, 0x01, 0x00, 0x02},
     "从站1 功能10 写多个寄存器 [1] 000A 10 10 [2] 0102 258 258", "从站1 功能10 写多个寄存器 地址1 数量2"},
    {"read and write", {0x01, 0x17, 0x00, 0x03, 0x00, 0x01, 0x00, 0x0E, 0x00, 0x01, 0x02, 0x00, 0xFF},
     {0x01, 0x17, 0x02, 0x12, 0x34},
     "从站1 功能17 读写多个寄存器 地址3 数量1 写 00FF 255 255",
     "从站1 功能17 读写多个寄存器 2字节 [3] 1234 4660 4660"},
    {"exception", {0x01, 0x03, 0x00, 0x64, 0x00, 0x01}, {0x01, 0x83, 0x02},
     "从站1 功能03 读保持寄存器 地址100 数量1", "从站1 功能03 读保持寄存器 异常02 非法数据地址"},
    {"other slave", {0x01, 0x03, 0x00, 0x00, 0x00, 0x01}, {0x02, 0x03, 0x02, 0x00, 0x01},
     "从站1 功能03 读保持寄存器 地址0 数量1", "从站2 功能03 读保持寄存器 2字节 0001 1 1 与请求不符"},
    {"other function", {0x01, 0x03, 0x00, 0x00, 0x00, 0x01}, {0x01, 0x04, 0x02, 0x00, 0x01},
     "从站1 功能03 读保持寄存器 地址0 数量1", "从站1 功能04 读输入寄存器 2字节 0001 1 1 与请求不符"},
    {"short reply", {0x01, 0x03, 0x00, 0x00, 0x00, 0x02}, {0x01, 0x03, 0x04, 0x00},
     "从站1 功能03 读保持寄存器 地址0 数量2", "从站1 功能03 读保持寄存器 长度与功能不符"},
    {"unnamed function", {0x01, 0x2B, 0x0E, 0x01, 0x00}, {0x01, 0xAB, 0x01},
     "从站1 功能2B 长度与功能不符", "从站1 功能2B 异常01 非法功能"},
};

TEST(ModbusDecode, DescribesRequestsAndReplies)
{
    for (const Exchange& e : kExchanges) {
        SCOPED_TRACE(e.name);
        const Bytes request = WithCrc(e.request);
        const ModbusPdu requestPdu = DecodeModbusRequest(request);
        EXPECT_EQ(DescribeModbus(requestPdu, nullptr), e.requestText);
        // The decoded request goes in here to supply address and count, and again into the
        // description below, which labels the values and notes a mismatch.
        const ModbusPdu replyPdu = DecodeModbusReply(WithCrc(e.reply), requestPdu);
        EXPECT_EQ(DescribeModbus(replyPdu, &requestPdu), e.replyText);
    }
}

TEST(ModbusDecode, ExceptionNames)
{
    // The last entry, 0x07, is a code without a name and must give an empty text.
    const std::pair<int, const char*> names[] = {
        {0x01, "非法功能"},     {0x02, "非法数据地址"}, {0x03, "非法数据值"},
        {0x04, "从站设备故障"}, {0x05, "确认"},         {0x06, "从站设备忙"},
        {0x08, "存储奇偶性差错"}, {0x0A, "网关路径不可用"}, {0x0B, "网关目标设备未响应"},
        {0x07, ""},
    };
    for (const auto& [code, name] : names)
        EXPECT_EQ(ModbusExceptionName(code), name) << code;
}

TEST(ModbusDecode, TooShortToBeAFrame)
{
    // Address, function and CRC need four bytes. With three there is nothing to decode, and the
    // description is empty rather than a length complaint.
    const Bytes frame{0x01, 0x03, 0x00};
    EXPECT_EQ(DescribeModbus(DecodeModbusRequest(frame), nullptr), "");
}

}  // namespace
}  // namespace polling
