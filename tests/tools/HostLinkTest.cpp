#include "tools/HostLink.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

TEST(HostLink, FcsIsXorOfTheCoveredCharacters)
{
    EXPECT_EQ(sim::HostLinkFcs(""), 0x00);
    EXPECT_EQ(sim::HostLinkFcs("00RD00000001"), 0x17);
    EXPECT_EQ(sim::HostLinkFcs("@00RD00000001"), 0x57);
    EXPECT_EQ(sim::HostLinkFcs("@00RD001234"), 0x52);
}

TEST(HostLink, ParsesReadRequests)
{
    const auto read = sim::ParseHostLinkRead("@00RD003800025F*\r");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->m_nUnit, 0);
    EXPECT_EQ(read->m_nStartWord, 38);
    EXPECT_EQ(read->m_nWordCount, 2);
    const auto otherUnit = sim::ParseHostLinkRead("@01RD0000000156*\r");
    ASSERT_TRUE(otherUnit);
    EXPECT_EQ(otherUnit->m_nUnit, 1);
}

// DM0 = 1234, DM1 = ABCD, DMn = n for the rest of a 40-word area.
class HostLinkReplyTest : public testing::Test {
protected:
    HostLinkReplyTest()
    {
        std::iota(m_dm.begin(), m_dm.end(), std::uint16_t(0));
        m_dm[0] = 0x1234;
        m_dm[1] = 0xABCD;
    }
    std::vector<std::uint16_t> m_dm = std::vector<std::uint16_t>(40);
};

TEST_F(HostLinkReplyTest, AnswersReadsOfUnitZeroInsideTheArea)
{
    const struct {
        const char* request;
        const char* reply;
    } cases[] = {
        {"@00RD0000000157*\r", "@00RD00123452*\r"},
        {"@00RD0000000254*\r", "@00RD001234ABCD56*\r"},
        {"@00RD0001000156*\r", "@00RD00ABCD52*\r"},
        {"@00RD003800025F*\r", "@00RD000026002757*\r"},
        {"@00RD0000003055*\r",
         "@00RD001234ABCD00020003000400050006000700080009000A000B000C000D000E000F0010"
         "001100120013001400150016001700180019001A001B001C001D54*\r"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sim::HostLinkReply(c.request, m_dm), c.reply) << c.request;
}

TEST_F(HostLinkReplyTest, IgnoresEverythingElse)
{
    const char* const requests[] = {
        "@00RD0000000156*\r",   // wrong FCS
        "@00RD003800025f*\r",   // FCS in lowercase
        "@01RD0000000156*\r",   // unit 01
        "@00RR0000000141*\r",   // IR/SR area read
        "@00WD0000000152*\r",   // a write
        "@00RD0000000157*",     // no CR
        "@00RD0000000157\r",    // no "*"
        "@00RD0000000157*\r\r",
        "00RD0000000117*\r",    // no "@"
        "@00RDA000000126*\r",   // not a decimal start word
        "@00RD0010000057*\r",   // no words
        "@00RD0000003154*\r",   // more words than one reply frame holds
        "@00RD003900025E*\r",   // past the end of the area
        "",
    };
    for (const char* request : requests)
        EXPECT_FALSE(sim::HostLinkReply(request, m_dm)) << request;
}

}  // namespace
