#include "polling/ScanReplyEnd.h"

#include <gtest/gtest.h>

#include "LogFrames.h"
#include "ScanEntries.h"

namespace polling {
namespace {

using logtest::Bytes;
using scantest::Entry;

struct EndCase {
    const char* name;
    CScanEntry entry;
    Bytes received;
    std::optional<std::size_t> length;
};

// A reply is whole once its last byte is in, and not a byte before; bytes after it are left.
TEST(ScanReplyEnd, TheReplyEndsWhereItsProtocolSays)
{
    const CScanEntry modbus = Entry(EScanProtocol::kModbusRtu);
    const Bytes read = logtest::WithCrc({0x01, 0x03, 0x04, 0x00, 0x15, 0x03, 0x29});
    Bytes readAndMore = read;
    readAndMore.push_back(0x01);
    const EndCase cases[] = {
        {"nothing yet", modbus, {}, std::nullopt},
        {"slave alone", modbus, {0x01}, std::nullopt},
        {"read short of its CRC", modbus, Bytes(read.begin(), read.end() - 1), std::nullopt},
        {"read whole", modbus, read, read.size()},
        {"read and what follows", modbus, readAndMore, read.size()},
        {"exception", modbus, logtest::WithCrc({0x01, 0x83, 0x02}), 5},
        {"exception short", modbus, {0x01, 0x83, 0x02, 0xC0}, std::nullopt},
        {"write echo", Entry(EScanProtocol::kModbusRtu, 0x06),
         logtest::WithCrc({0x01, 0x06, 0x00, 0x05, 0x00, 0x15}), 8},
        {"coils read", Entry(EScanProtocol::kModbusRtu, 0x01), logtest::WithCrc({0x01, 0x01, 0x01, 0x05}), 6},
        {"host link whole", Entry(EScanProtocol::kHostLink), logtest::Text("@00RD000015034F*\r"), 17},
        {"host link without CR", Entry(EScanProtocol::kHostLink), logtest::Text("@00RD000015034F*"), std::nullopt},
        {"raw text, anything", Entry(EScanProtocol::kRawText), {0x41, 0x42}, 2},
        {"raw text, nothing", Entry(EScanProtocol::kRawText), {}, std::nullopt},
    };
    for (const EndCase& c : cases)
        EXPECT_EQ(ReplyLength(c.entry, c.received), c.length) << c.name;
}

}  // namespace
}  // namespace polling
