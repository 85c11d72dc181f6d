/*
 * Runs a table of byte strings through CheckFrame under each protocol choice and compares the
 * check named, the verdict and the expected value. With a fixed protocol the frame is judged by
 * that one, so a misfit is bad; the automatic choice names a check only when the bytes fit one,
 * and otherwise leaves the frame without a verdict.
 */
#include "linelog/FrameCheck.h"

#include <gtest/gtest.h>

#include <string>

#include "codec/CheckValue.h"

namespace {

using namespace linelog;
using Bytes = std::vector<std::uint8_t>;

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// The CRC travels low byte first and the expected value keeps the order sent, so the bytes 84 0A
// are compared as 0x840A.
const Bytes kModbusGood{0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A};
const Bytes kModbusWrong{0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0B};
const Bytes kModbusSwapped{0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x0A, 0x84};
// Two bytes and a CRC are the least that can be judged; one byte fewer is bad with an expected
// value of 0.
const Bytes kModbusShortest{0x01, 0x83, 0x41, 0x81};
const Bytes kTooShort{0x01, 0x83, 0x41};
// 57 is the XOR of all characters before it: 0x40 for @, 0x16 for R with D, and 0x01 for the nine
// zeros with the 1.
const Bytes kHostLinkGood = Text("@00RD0000000157*\r");

struct CheckCase {
    const char* name;
    Bytes bytes;
    EProtocol protocol;
    ECheck check;
    EVerdict verdict;
    // Set for good and bad frames alike; 0 where the framing gives nothing to compute or no check
    // is named.
    std::uint16_t expected;
};

// Digits that are not hex still leave a computed value, but a missing @ or CR does not. Under
// automatic, a wrong checksum in intact host link framing is still host link, while a wrong CRC
// leaves nothing to tell MODBUS by.
const CheckCase kCheckCases[] = {
    {"modbus good", kModbusGood, EProtocol::kModbusRtu, ECheck::kModbusRtu, EVerdict::kOk, 0x840A},
    {"modbus shortest", kModbusShortest, EProtocol::kModbusRtu, ECheck::kModbusRtu, EVerdict::kOk, 0x4181},
    {"modbus wrong", kModbusWrong, EProtocol::kModbusRtu, ECheck::kModbusRtu, EVerdict::kBad, 0x840A},
    {"modbus high byte first", kModbusSwapped, EProtocol::kModbusRtu, ECheck::kModbusRtu, EVerdict::kBad, 0x840A},
    {"modbus too short", kTooShort, EProtocol::kModbusRtu, ECheck::kModbusRtu, EVerdict::kBad, 0},
    {"modbus on host link", kHostLinkGood, EProtocol::kModbusRtu, ECheck::kModbusRtu, EVerdict::kBad,
     codec::CalcModbusCrc(kHostLinkGood.data(), static_cast<int>(kHostLinkGood.size() - 2))},
    {"host link good", kHostLinkGood, EProtocol::kHostLink, ECheck::kHostLink, EVerdict::kOk, 0x57},
    {"host link shortest", Text("@40*\r"), EProtocol::kHostLink, ECheck::kHostLink, EVerdict::kOk, 0x40},
    {"host link lower-case digits", Text("@00RD000000085e*\r"), EProtocol::kHostLink, ECheck::kHostLink,
     EVerdict::kOk, 0x5E},
    {"host link wrong", Text("@00RD0000000158*\r"), EProtocol::kHostLink, ECheck::kHostLink, EVerdict::kBad, 0x57},
    {"host link digits not hex", Text("@00RD000000015G*\r"), EProtocol::kHostLink, ECheck::kHostLink,
     EVerdict::kBad, 0x57},
    {"host link without CR", Text("@00RD0000000157*"), EProtocol::kHostLink, ECheck::kHostLink, EVerdict::kBad, 0},
    {"host link without @", Text("00RD0000000157*\r"), EProtocol::kHostLink, ECheck::kHostLink, EVerdict::kBad, 0},
    {"host link on modbus", kModbusGood, EProtocol::kHostLink, ECheck::kHostLink, EVerdict::kBad, 0},
    {"automatic modbus", kModbusGood, EProtocol::kAutomatic, ECheck::kModbusRtu, EVerdict::kOk, 0x840A},
    {"automatic host link", kHostLinkGood, EProtocol::kAutomatic, ECheck::kHostLink, EVerdict::kOk, 0x57},
    {"automatic host link wrong", Text("@00RD0000000158*\r"), EProtocol::kAutomatic, ECheck::kHostLink,
     EVerdict::kBad, 0x57},
    {"automatic neither", kModbusWrong, EProtocol::kAutomatic, ECheck::kNone, EVerdict::kNone, 0},
    {"automatic too short", kTooShort, EProtocol::kAutomatic, ECheck::kNone, EVerdict::kNone, 0},
    {"none", kModbusGood, EProtocol::kNone, ECheck::kNone, EVerdict::kNone, 0},
};

TEST(CheckFrame, NamesTheCheckAndItsVerdict)
{
    for (const CheckCase& c : kCheckCases) {
        CFrame frame;
        frame.bytes = c.bytes;
        // Left from an earlier check: every field must be set again.
        frame.check = ECheck::kHostLink;
        frame.verdict = EVerdict::kBad;
        frame.expected = 0xFFFF;
        CheckFrame(frame, c.protocol);
        EXPECT_EQ(frame.check, c.check) << c.name;
        EXPECT_EQ(frame.verdict, c.verdict) << c.name;
        EXPECT_EQ(frame.expected, c.expected) << c.name;
        // Checking only judges: the bytes, check value included, must stay as they were.
        EXPECT_EQ(frame.bytes, c.bytes) << c.name;
    }
}

}  // namespace
