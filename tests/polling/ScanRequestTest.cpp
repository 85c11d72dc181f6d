/*
 * Compares the frames that BuildReadRequest and BuildWriteRequest make from a scan entry with
 * literal bytes, checksum included. Both return a variant of either the frame or an error text.
 * Built unwraps the frame for the tests that expect one, while the refusal test only asks that the
 * text is held, not what it says.
 */
#include "polling/ScanRequest.h"

#include <gtest/gtest.h>

#include <string>

namespace polling {
namespace {

// Leaves the protocol at CScanEntry's default, which these tests take to be MODBUS RTU.
CScanEntry Modbus(int slave, int function, int start = 0, int count = 1)
{
    CScanEntry entry;
    entry.slave = slave;
    entry.function = function;
    entry.start = start;
    entry.count = count;
    return entry;
}

// The function is 0 because a Host Link entry names its command by the header instead.
CScanEntry HostLink(int unit, const std::string& header, int start = 0, int count = 1)
{
    CScanEntry entry = Modbus(unit, 0, start, count);
    entry.protocol = EScanProtocol::kHostLink;
    entry.header = header;
    return entry;
}

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes Built(const RequestOrError& result)
{
    // The streamed std::get runs only when the check fails; with a frame in the variant it would
    // throw.
    EXPECT_TRUE(std::holds_alternative<Bytes>(result)) << std::get<std::string>(result);
    // Empty bytes make the caller's comparison fail under the case's name and let the remaining
    // cases run.
    return std::holds_alternative<Bytes>(result) ? std::get<Bytes>(result) : Bytes{};
}

struct ReadCase {
    const char* name;
    CScanEntry entry;
    Bytes expected;
};

TEST(ScanRequest, ReadsCarryTheirCheck)
{
    CScanEntry raw;
    raw.protocol = EScanProtocol::kRawText;
    // Each backslash and two hex digits stand for one byte. The CRC is part of the typed text and
    // nothing is added to it, so the frame equals that of the first case.
    raw.rawText = "\\01\\03\\00\\00\\00\\02\\C4\\0B";
    const ReadCase cases[] = {
        {"MODBUS 03, CRC low byte first", Modbus(1, 0x03, 0, 2), {0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0B}},
        {"MODBUS 01 at 0x13", Modbus(0x11, 0x01, 0x13, 0x25), {0x11, 0x01, 0x00, 0x13, 0x00, 0x25, 0x0E, 0x84}},
        {"Host Link RD", HostLink(0, "RD", 0, 1), Text("@00RD0000000157*\r")},
        {"Host Link RR, unit 5", HostLink(5, "RR", 100, 2), Text("@05RR0100000246*\r")},
        {"raw text as typed", raw, {0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0B}},
    };
    for (const ReadCase& c : cases) {
        EXPECT_EQ(Built(BuildReadRequest(c.entry)), c.expected) << c.name;
    }
}

struct WriteCase {
    const char* name;
    CScanEntry entry;
    // Where the write goes, apart from the entry's own start: the function 17 case writes at 5 and
    // reads back from 0.
    int address;
    std::vector<std::uint16_t> values;
    Bytes expected;
};

TEST(ScanRequest, WritesPickTheFunctionOfTheEntrysTable)
{
    // Coils pack from the low bit up: 1, 0, 1, 1, 0, 0, 1, 1 gives 0xCD, and the remaining 1, 0
    // gives 0x01. Host Link has the address in decimal and the words in hex, so address 10 and
    // value 0x1234 become "0010" and "1234".
    const WriteCase cases[] = {
        {"one register by 06", Modbus(1, 0x03), 5, {0x15}, {0x01, 0x06, 0x00, 0x05, 0x00, 0x15, 0x58, 0x04}},
        {"registers by 10", Modbus(1, 0x03), 1, {0x000A, 0x0102},
         {0x01, 0x10, 0x00, 0x01, 0x00, 0x02, 0x04, 0x00, 0x0A, 0x01, 0x02, 0x92, 0x30}},
        {"one coil by 05, on is FF00", Modbus(1, 0x01), 3, {1}, {0x01, 0x05, 0x00, 0x03, 0xFF, 0x00, 0x7C, 0x3A}},
        {"coils by 0F, first coil in the low bit", Modbus(1, 0x01), 0x13, {1, 0, 1, 1, 0, 0, 1, 1, 1, 0},
         {0x01, 0x0F, 0x00, 0x13, 0x00, 0x0A, 0x02, 0xCD, 0x01, 0x72, 0xCB}},
        {"17 reads its range back", Modbus(1, 0x17, 0, 2), 5, {7},
         {0x01, 0x17, 0x00, 0x00, 0x00, 0x02, 0x00, 0x05, 0x00, 0x01, 0x02, 0x00, 0x07, 0x55, 0x2C}},
        {"Host Link RD area by WD", HostLink(0, "RD"), 10, {0x1234}, Text("@00WD0010123456*\r")},
        {"Host Link WR words", HostLink(0, "WR"), 3, {1, 2}, Text("@00WR00030001000245*\r")},
    };
    for (const WriteCase& c : cases) {
        EXPECT_EQ(Built(BuildWriteRequest(c.entry, c.address, c.values)), c.expected) << c.name;
    }
}

TEST(ScanRequest, RefusesWhatTheProtocolCannotCarry)
{
    // Good characters come before the broken escape, so the text must be refused whole and not
    // sent as far as it parses.
    CScanEntry emptyRaw;
    emptyRaw.protocol = EScanProtocol::kRawText;
    emptyRaw.rawText = "abc\\";  // an escape cut off
    const CScanEntry reads[] = {
        Modbus(0, 0x03),               // slave 0 is the broadcast: no reply to wait for
        Modbus(248, 0x03),
        Modbus(1, 0x03, 0, 126),       // more registers than one reply holds
        Modbus(1, 0x01, 0, 2001),
        Modbus(1, 0x03, 0xFFFF, 2),    // past the last address
        Modbus(1, 0x06),               // a write does not poll
        HostLink(32, "RD"),
        HostLink(0, "WD"),
        HostLink(0, "RD", 9999, 2),
        emptyRaw,
    };
    for (const CScanEntry& entry : reads) {
        EXPECT_TRUE(std::holds_alternative<std::string>(BuildReadRequest(entry)))
            << entry.slave << " " << entry.function << " " << entry.header << " " << entry.start;
    }
    // Function 04 reads input registers, which MODBUS cannot write.
    EXPECT_TRUE(std::holds_alternative<std::string>(BuildWriteRequest(Modbus(1, 0x04), 0, {1})));
    EXPECT_TRUE(std::holds_alternative<std::string>(BuildWriteRequest(Modbus(1, 0x03), 0, {})));
    EXPECT_TRUE(std::holds_alternative<std::string>(BuildWriteRequest(HostLink(0, "RG"), 0, {1})));
    EXPECT_TRUE(std::holds_alternative<std::string>(BuildWriteRequest(emptyRaw, 0, {1})));
}

}  // namespace
}  // namespace polling
