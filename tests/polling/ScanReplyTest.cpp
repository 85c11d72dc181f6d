/*
 * Checks ReadScanReply against a table of reply frames in three protocols. Each case hands it the
 * entry, the request that went out and the reply, since the reply alone does not tell how many
 * values were asked for. The outcome and the reason text are checked apart: a frame with a good
 * checksum that does not fit its request still has the outcome kReply, but comes with no values
 * and a non-empty reason.
 */
#include "polling/ScanReply.h"

#include <gtest/gtest.h>

#include "LogFrames.h"
#include "ScanEntries.h"
#include "polling/ModbusDecode.h"

#include <cstdio>
#include <string>

namespace polling {
namespace {

using logtest::Bytes;
using scantest::Entry;

// A Host Link frame of `text` with its FCS, "*" and CR.
Bytes HostLink(const std::string& text)
{
    // Two hex digits and the terminating zero. The FCS covers everything from the "@" on, so
    // `text` must start with it.
    char fcs[3];
    std::snprintf(fcs, sizeof fcs, "%02X",
                  codec::CalcOmronFcs(reinterpret_cast<const std::uint8_t*>(text.data()), int(text.size())));
    return logtest::Text(text + fcs + "*\r");
}

struct ReplyCase {
    const char* name;
    CScanEntry entry;
    Bytes request;
    Bytes reply;
    EScanOutcome outcome;
    std::vector<std::uint16_t> values;
    // The start that `why` must have; empty means `why` must be empty too.
    std::string whyStarts;
};

TEST(ScanReply, TellsTheOutcomeTheValuesAndWhy)
{
    const CScanEntry modbus = Entry(EScanProtocol::kModbusRtu);
    const CScanEntry coils = Entry(EScanProtocol::kModbusRtu, 0x01);
    const CScanEntry hostLink = Entry(EScanProtocol::kHostLink);
    const Bytes read = logtest::WithCrc({0x01, 0x03, 0x00, 0x00, 0x00, 0x02});
    // Three coils are asked for and the reply's data byte is 0x05, binary 101, which gives 1, 0, 1
    // from the low bit up; the five bits above are padding and must not become values.
    const Bytes readCoils = logtest::WithCrc({0x01, 0x01, 0x00, 0x00, 0x00, 0x03});
    const Bytes hostRead = logtest::Text("@00RD0000000254*\r");
    // One flipped bit in the last CRC byte leaves the data as in the good case, so only the check
    // can tell them apart.
    Bytes badCrc = logtest::WithCrc({0x01, 0x03, 0x04, 0x00, 0x15, 0x03, 0x29});
    badCrc.back() ^= 0x01;
    const ReplyCase cases[] = {
        {"registers", modbus, read, logtest::WithCrc({0x01, 0x03, 0x04, 0x00, 0x15, 0x03, 0x29}), EScanOutcome::kReply,
         {0x0015, 0x0329}, ""},
        {"coils as 0 and 1", coils, readCoils, logtest::WithCrc({0x01, 0x01, 0x01, 0x05}), EScanOutcome::kReply,
         {1, 0, 1}, ""},
        {"an exception by its name", modbus, read, logtest::WithCrc({0x01, 0x83, 0x02}), EScanOutcome::kException,
         {}, "异常 02 " + ModbusExceptionName(2)},
        {"a wrong CRC", modbus, read, badCrc, EScanOutcome::kBadCheck, {}, "校验错误"},
        {"fewer registers than asked", modbus, read, logtest::WithCrc({0x01, 0x03, 0x02, 0x00, 0x15}),
         EScanOutcome::kReply, {}, "应答与请求不符"},
        {"another slave's", modbus, read, logtest::WithCrc({0x02, 0x03, 0x04, 0x00, 0x15, 0x03, 0x29}),
         EScanOutcome::kReply, {}, "应答与请求不符"},
        {"Host Link words", hostLink, hostRead, logtest::Text("@00RD00001503295A*\r"), EScanOutcome::kReply,
         {0x0015, 0x0329}, ""},
        {"a Host Link end code", hostLink, hostRead, logtest::Text("@00RD1552*\r"), EScanOutcome::kException, {},
         "结束码 15"},
        {"fewer Host Link words than asked", hostLink, hostRead, HostLink("@00RD000015"), EScanOutcome::kReply, {},
         "应答与请求不符"},
        {"more Host Link words than asked", hostLink, hostRead, HostLink("@00RD00001503290007"), EScanOutcome::kReply,
         {}, "应答与请求不符"},
        {"a Host Link write's reply", hostLink, logtest::Text("@00WD0010123456*\r"), HostLink("@00WD00"),
         EScanOutcome::kReply, {}, ""},
        {"a wrong FCS", hostLink, hostRead, logtest::Text("@00RD00001503295B*\r"), EScanOutcome::kBadCheck, {},
         "校验错误"},
        {"raw text takes anything", Entry(EScanProtocol::kRawText), logtest::Text("?"), logtest::Text("!"),
         EScanOutcome::kReply, {}, ""},
    };
    for (const ReplyCase& c : cases) {
        const CScanReply reply = ReadScanReply(c.entry, c.request, c.reply);
        EXPECT_EQ(reply.outcome, c.outcome) << c.name;
        EXPECT_EQ(reply.values, c.values) << c.name;
        EXPECT_EQ(reply.why.substr(0, c.whyStarts.size()), c.whyStarts) << c.name;
        // An empty whyStarts matches any text in the check above, so an unexpected reason shows up
        // only here.
        EXPECT_EQ(reply.why.empty(), c.whyStarts.empty()) << c.name;
    }
}

}  // namespace
}  // namespace polling
