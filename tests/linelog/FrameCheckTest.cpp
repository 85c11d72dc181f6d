/*
 * Runs one frame at a time through the check for a chosen protocol and compares the check named,
 * the verdict and the expected check value. The table pairs good, wrong and misshapen frames with
 * a fixed protocol, with automatic choice and with none. Its rows copy the byte constants above
 * them, which are set up at run time in order of definition, so those constants have to stay ahead
 * of the table.
 */
#include "linelog/FrameCheck.h"

#include <gtest/gtest.h>

#include <string>

#include "codec/CheckValue.h"

namespace {

using namespace linelog;
using Bytes = std::vector<std::uint8_t>;

// Takes the characters without a closing NUL, which would otherwise count as a byte of the frame.
Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

const Bytes kModbusGood{0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A};
const Bytes kModbusWrong{0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0B};
const Bytes kModbusSwapped{0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x0A, 0x84};
// Four bytes are the least that can be judged: address, function and a two-byte CRC. One byte less
// is Bad with an expected value of 0.
const Bytes kModbusShortest{0x01, 0x83, 0x41, 0x81};
const Bytes kTooShort{0x01, 0x83, 0x41};
const Bytes kHostLinkGood = Text("@00RD0000000157*\r");

// For Modbus the expected value is in wire order, the byte sent first in the high half: a frame
// ending 84 0A expects 0x840A. For Host Link it is the XOR of the characters from @ up to the two
// check digits, so "@40*\r" expects 0x40, the code of @ alone.
struct CheckCase {
    const char* name;
    Bytes bytes;
    Protocol protocol;
    Check check;
    Verdict verdict;
    std::uint16_t expected;
};

// A Host Link frame with the right shape but wrong digits still reports the value it should have
// had, 0x57, whereas one without its @ or CR reports 0. Automatic keeps a wrong Host Link frame as
// Bad because its shape gives it away. A wrong Modbus frame has no such marks and ends with no
// check at all.
const CheckCase kCheckCases[] = {
    {"modbus good", kModbusGood, Protocol::ModbusRtu, Check::ModbusRtu, Verdict::Ok, 0x840A},
    {"modbus shortest", kModbusShortest, Protocol::ModbusRtu, Check::ModbusRtu, Verdict::Ok, 0x4181},
    {"modbus wrong", kModbusWrong, Protocol::ModbusRtu, Check::ModbusRtu, Verdict::Bad, 0x840A},
    {"modbus high byte first", kModbusSwapped, Protocol::ModbusRtu, Check::ModbusRtu, Verdict::Bad, 0x840A},
    {"modbus too short", kTooShort, Protocol::ModbusRtu, Check::ModbusRtu, Verdict::Bad, 0},
    {"modbus on host link", kHostLinkGood, Protocol::ModbusRtu, Check::ModbusRtu, Verdict::Bad,
     codec::CalcModbusCrc(kHostLinkGood.data(), static_cast<int>(kHostLinkGood.size() - 2))},
    {"host link good", kHostLinkGood, Protocol::HostLink, Check::HostLink, Verdict::Ok, 0x57},
    {"host link shortest", Text("@40*\r"), Protocol::HostLink, Check::HostLink, Verdict::Ok, 0x40},
    {"host link lower-case digits", Text("@00RD000000085e*\r"), Protocol::HostLink, Check::HostLink,
     Verdict::Ok, 0x5E},
    {"host link wrong", Text("@00RD0000000158*\r"), Protocol::HostLink, Check::HostLink, Verdict::Bad, 0x57},
    {"host link digits not hex", Text("@00RD000000015G*\r"), Protocol::HostLink, Check::HostLink,
     Verdict::Bad, 0x57},
    {"host link without CR", Text("@00RD0000000157*"), Protocol::HostLink, Check::HostLink, Verdict::Bad, 0},
    {"host link without @", Text("00RD0000000157*\r"), Protocol::HostLink, Check::HostLink, Verdict::Bad, 0},
    {"host link on modbus", kModbusGood, Protocol::HostLink, Check::HostLink, Verdict::Bad, 0},
    {"automatic modbus", kModbusGood, Protocol::Automatic, Check::ModbusRtu, Verdict::Ok, 0x840A},
    {"automatic host link", kHostLinkGood, Protocol::Automatic, Check::HostLink, Verdict::Ok, 0x57},
    {"automatic host link wrong", Text("@00RD0000000158*\r"), Protocol::Automatic, Check::HostLink,
     Verdict::Bad, 0x57},
    {"automatic neither", kModbusWrong, Protocol::Automatic, Check::None, Verdict::None, 0},
    {"automatic too short", kTooShort, Protocol::Automatic, Check::None, Verdict::None, 0},
    {"none", kModbusGood, Protocol::None, Check::None, Verdict::None, 0},
};

TEST(CheckFrame, NamesTheCheckAndItsVerdict)
{
    for (const CheckCase& c : kCheckCases) {
        Frame frame;
        frame.bytes = c.bytes;
        // Left from an earlier check: every field must be set again.
        frame.check = Check::HostLink;
        frame.verdict = Verdict::Bad;
        frame.expected = 0xFFFF;
        CheckFrame(frame, c.protocol);
        EXPECT_EQ(frame.check, c.check) << c.name;
        EXPECT_EQ(frame.verdict, c.verdict) << c.name;
        EXPECT_EQ(frame.expected, c.expected) << c.name;
        // The check must leave the frame's bytes as they were, including the check bytes at the
        // end.
        EXPECT_EQ(frame.bytes, c.bytes) << c.name;
    }
}

}  // namespace
