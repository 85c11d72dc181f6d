#include "tools/HostLink.h"

#include <gtest/gtest.h>

#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(HostLink, FcsIsXorOfTheCoveredCharacters)
{
    EXPECT_EQ(sim::HostLinkFcs(""), 0x00);
    EXPECT_EQ(sim::HostLinkFcs("00RD00000001"), 0x17);
    EXPECT_EQ(sim::HostLinkFcs("@00RD00000001"), 0x57);
    EXPECT_EQ(sim::HostLinkFcs("@00RD001234"), 0x52);
}

// CIOn = 0x1000 + n, DM0 = 1234, DM1 = ABCD, DMn = n for the rest, in areas of the
// controller's sizes.
class HostLinkReplyTest : public testing::Test {
protected:
    HostLinkReplyTest()
    {
        std::iota(m_cio.begin(), m_cio.end(), std::uint16_t(0x1000));
        std::iota(m_dm.begin(), m_dm.end(), std::uint16_t(0));
        m_dm[0] = 0x1234;
        m_dm[1] = 0xABCD;
    }

    // The reply of unit 00 to `request`, or none where it stays silent.
    std::optional<std::string> Reply(const std::string& request)
    {
        const auto parsed = sim::ParseHostLinkRequest(request, 0);
        if (!parsed)
            return std::nullopt;
        return sim::CarryOutHostLink(*parsed, {m_cio, m_dm}).m_strFrame;
    }

    std::vector<std::uint16_t> m_cio = std::vector<std::uint16_t>(sim::kCioWords);
    std::vector<std::uint16_t> m_dm = std::vector<std::uint16_t>(sim::kDmWords);
};

TEST_F(HostLinkReplyTest, AnswersReadsAndErrorsOfItsUnit)
{
    const struct {
        const char* request;
        const char* reply;
    } cases[] = {
        {"@00RD0000000157*\r", "@00RD00123452*\r"},
        {"@00RD0000000254*\r", "@00RD001234ABCD56*\r"},
        {"@00RD0001000156*\r", "@00RD00ABCD52*\r"},
        {"@00RD003800025F*\r", "@00RD000026002757*\r"},
        {"@00RD9998000255*\r", "@00RD00270E270F55*\r"},  // the last two DM words
        {"@00RR0000000141*\r", "@00RR00100041*\r"},
        {"@00RR6143000141*\r", "@00RR0027FF45*\r"},      // the last CIO word
        {"@00RD0000003055*\r",
         "@00RD001234ABCD00020003000400050006000700080009000A000B000C000D000E000F0010"
         "001100120013001400150016001700180019001A001B001C001D54*\r"},
        // Wrong ones: the header of the request, an end code, no words.
        {"@00RD0000000156*\r", "@00RD1354*\r"},   // wrong FCS
        {"@00RD003800025f*\r", "@00RD1354*\r"},   // FCS in lowercase
        {"@00ZZ0000000140*\r", "@00ZZ1342*\r"},   // a wrong FCS goes before an unknown header
        {"@00RL000000015F*\r", "@00RL1659*\r"},   // a known header it does not serve
        {"@00XY41*\r", "@00XY1646*\r"},
        {"@00RD00000157*\r", "@00RD1453*\r"},     // no word count
        {"@00RD00000000167*\r", "@00RD1453*\r"},  // a digit too many
        {"@00RDA000000126*\r", "@00RD1552*\r"},   // not a decimal start word
        {"@00RD0010000057*\r", "@00RD1552*\r"},   // no words
        {"@00RD0000003154*\r", "@00RD185F*\r"},   // more words than one reply frame holds
        {"@00RD9999000254*\r", "@00RD0452*\r"},   // past the end of the DM area
        {"@00RR6144000146*\r", "@00RR0444*\r"},   // past the end of the CIO area
        {"@00WD0053*\r", "@00WD1456*\r"},         // a write of nothing
        {"@00WD00001234463*\r", "@00WD1456*\r"},  // a word of five digits
        {"@00WD00101G3423*\r", "@00WD1557*\r"},   // a word that is not hex
        {"@00WD0010ab3456*\r", "@00WD1557*\r"},   // lowercase hex
    };
    for (const auto& c : cases)
        EXPECT_EQ(Reply(c.request), c.reply) << c.request;
}

TEST_F(HostLinkReplyTest, IgnoresFramesNotOfItsUnitOrForm)
{
    const char* const requests[] = {
        "@01RD0000000156*\r",   // unit 01
        "@-0RD0000000130*\r",   // not a unit
        "@00rd0000000117*\r",   // not capital letters
        "@00\x01\x02""0000000117*\r",
        "@00RD0000000157*",     // no CR
        "@00RD0000000157\r",    // no "*"
        "@00RD0000000157*\r\r",
        "00RD0000000117*\r",    // no "@"
        "@00R57*\r",            // too short for a header
        "",
    };
    for (const char* request : requests)
        EXPECT_FALSE(Reply(request)) << request;
}

// A write changes the words it names and no other, so that a read shows it.
TEST_F(HostLinkReplyTest, WritesWordsOfEachArea)
{
    const struct {
        const char* write;
        const char* reply;
        const char* readBack;
        const char* readReply;
    } cases[] = {
        {"@00WR0010ABCD40*\r", "@00WR0045*\r", "@00RR000900034A*\r", "@00RR001009ABCD100B3F*\r"},
        {"@00WD99980001BEEF57*\r", "@00WD0053*\r", "@00RD999700035B*\r",
         "@00RD00270D0001BEEF22*\r"},
        // Nothing changes where the write is refused: the words written above stay.
        {"@00WD99990001000250*\r", "@00WD0457*\r", "@00RD9998000255*\r",
         "@00RD000001BEEF53*\r"},
        {"@00WD0005123X3E*\r", "@00WD1557*\r", "@00RD0005000152*\r", "@00RD00000553*\r"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Reply(c.write), c.reply) << c.write;
        EXPECT_EQ(Reply(c.readBack), c.readReply) << c.write;
    }
}

}  // namespace
