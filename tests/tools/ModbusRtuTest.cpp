/*
 * Checks the MODBUS RTU helpers against fixed byte strings: the CRC itself, the CRC at the end of
 * a frame, the slave address test built on both, and the length a request will have judged from
 * its first bytes. Each test walks a table, and a failure names the frame by its size or first
 * byte.
 */
#include "tools/ModbusRtu.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Ascii(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(ModbusRtu, Crc16OfKnownMessages)
{
    // The CRC is compared as a number here, while a frame carries its low byte first: 0x0BC4 for
    // the read of two registers goes out as C4 0B.
    const struct {
        Bytes bytes;
        std::uint16_t crc;
    } cases[] = {
        {{}, 0xFFFF},
        {Ascii("123456789"), 0x4B37},
        {Ascii("abc"), 0x5749},
        {{0x01, 0x03, 0x00, 0x00, 0x00, 0x01}, 0x0A84},
        {{0x01, 0x03, 0x00, 0x00, 0x00, 0x02}, 0x0BC4},
        {{0x00}, 0x40BF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sim::Crc16(c.bytes), c.crc) << c.bytes.size() << " bytes";
}

TEST(ModbusRtu, CrcCheckTakesLowByteFirst)
{
    const struct {
        Bytes frame;
        bool valid;
    } cases[] = {
        {{0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0B}, true},
        {{0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0x0B, 0xC4}, false},  // high byte first
        {{0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0C}, false},
        {{0x01, 0x03, 0x00, 0x01, 0x00, 0x02, 0xC4, 0x0B}, false},  // a data byte changed
        {{0x01, 0x07, 0x41, 0xE2}, true},
        {{0xFF, 0xFF, 0x40}, false},                               // shorter than any frame
        {{}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sim::HasValidCrc(c.frame), c.valid) << c.frame.size() << " bytes";
}

TEST(ModbusRtu, AnswersOwnSlaveAndBroadcastOnly)
{
    // Each refusal has a single cause: the slave 2 frame has a matching CRC, and the last one has
    // the right address.
    const struct {
        Bytes frame;
        bool ours;
    } cases[] = {
        {{0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0B}, true},
        {{0x00, 0x06, 0x00, 0x03, 0x12, 0x34, 0x75, 0x6C}, true},   // broadcast
        {{0x02, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x38}, false},  // slave 2, valid CRC
        {{0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0C}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sim::IsForThisSlave(c.frame), c.ours) << int(c.frame[0]);
}

TEST(ModbusRtu, RequestLengthFromFunctionAndByteCount)
{
    // Fixed forms count slave, function, fields and CRC: 1 + 1 + 4 + 2 = 8 for a read. Forms with
    // a byte count add it to what precedes the data: 7 + 4 + 2 = 13 for function 0x10, and 11 + 2
    // + 2 = 15 for 0x17, whose count is the eleventh byte.
    const struct {
        Bytes pending;
        std::optional<std::size_t> length;
    } cases[] = {
        {{}, std::nullopt},
        {{0x01}, std::nullopt},
        {{0x01, 0x03}, 8},
        {{0x01, 0x04, 0x00}, 8},
        {{0x01, 0x06}, 8},
        {{0x01, 0x11}, 4},
        {{0x01, 0x10, 0x00, 0x00, 0x00, 0x02}, std::nullopt},  // byte count not yet here
        {{0x01, 0x10, 0x00, 0x00, 0x00, 0x02, 0x04}, 13},
        {{0x01, 0x0F, 0x00, 0x00, 0x00, 0x0A, 0x02}, 11},
        {{0x01, 0x16}, 10},
        {{0x01, 0x17, 0, 0, 0, 1, 0, 1, 0, 1, 0x02}, 15},
        {{0x01, 0x08, 0x00, 0x00}, std::nullopt},              // diagnostics: by silence
        {{0x01, 0x41}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sim::RequestLength(c.pending), c.length) << c.pending.size() << " bytes";
}

}  // namespace
