/*
 * Tests the fault side of the simulated controller without starting it: a command line is parsed
 * into options, the fault plan in them drives a decider, and helpers build or spoil the bytes of a
 * reply. The decider keeps running counts, so its answers depend on the order of calls and a new
 * one is made for each plan. Expected frames are written out byte by byte, so a change in a check
 * sum or in a number's form shows up here.
 */
#include "tools/Faults.h"
#include "tools/HostLink.h"
#include "tools/ModbusRtu.h"
#include "tools/Options.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The arguments go in without a program name in front. The views point into the callers' string
// literals, which outlive the parse.
sim::ParsedOptions Parse(std::vector<std::string_view> args)
{
    return sim::ParseOptions(args);
}

TEST(SimOptions, TakesEachFaultOption)
{
    // The exception code is given in hex and the other numbers in decimal, so both forms have to
    // parse. The function and the interval of the exception are accepted here because --exception
    // is given too.
    const auto parsed = Parse({"--link", "/tmp/com1", "--counts", "c.txt", "--delay", "250",
                               "--bad-check", "3", "--no-reply", "4", "--exception", "0x0B",
                               "--exception-function", "16", "--exception-every", "5", "--echo"});
    ASSERT_EQ(parsed.m_strError, "");
    EXPECT_FALSE(parsed.m_bHelp);
    const sim::SimOptions& options = parsed.m_options;
    EXPECT_EQ(options.m_strLink, "/tmp/com1");
    EXPECT_EQ(options.m_strCounts, "c.txt");
    const sim::FaultPlan& faults = options.m_faults;
    EXPECT_EQ(faults.m_delay.count(), 250);
    EXPECT_EQ(faults.m_nBadCheckEvery, 3);
    EXPECT_EQ(faults.m_nNoReplyEvery, 4);
    EXPECT_EQ(faults.m_nExceptionCode, 0x0B);
    EXPECT_EQ(faults.m_nExceptionFunction, 16);
    EXPECT_EQ(faults.m_nExceptionEvery, 5);
    EXPECT_TRUE(faults.m_bEcho);
}

TEST(SimOptions, TakesWhoItIsAndItsRate)
{
    const sim::Identity plain = Parse({}).m_options.m_identity;
    EXPECT_EQ(plain.m_nSlave, 1);
    EXPECT_EQ(plain.m_nUnit, 0);
    EXPECT_EQ(plain.m_nBaud, 0) << "any rate";
    // 247 and 31 are the highest slave and unit the parser takes; the next number up is refused in
    // RefusesBadCommandLines.
    const auto parsed = Parse({"--slave", "247", "--unit", "31", "--baud", "115200"});
    ASSERT_EQ(parsed.m_strError, "");
    EXPECT_EQ(parsed.m_options.m_identity.m_nSlave, 247);
    EXPECT_EQ(parsed.m_options.m_identity.m_nUnit, 31);
    EXPECT_EQ(parsed.m_options.m_identity.m_nBaud, 115200);
}

TEST(SimOptions, NoOptionMeansNoFault)
{
    const auto parsed = Parse({});
    EXPECT_EQ(parsed.m_strError, "");
    const sim::FaultPlan& faults = parsed.m_options.m_faults;
    EXPECT_EQ(faults.m_delay.count(), 0);
    // Zero stands for a fault that is off, so one sum checks three fields.
    EXPECT_EQ(faults.m_nBadCheckEvery + faults.m_nNoReplyEvery + faults.m_nExceptionCode, 0);
    EXPECT_FALSE(faults.m_bEcho);
    EXPECT_TRUE(Parse({"--help"}).m_bHelp);
}

TEST(SimOptions, RefusesBadCommandLines)
{
    // The error is matched as a part of the message, so a row may hold only its beginning. The row
    // with function 128 also gives --exception, as otherwise the missing code could be what is
    // refused instead of the range.
    const struct {
        std::vector<std::string_view> args;
        std::string_view error;
    } cases[] = {
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"--link"}, "--link needs a value"},
        {{"--delay", "-1"}, "--delay takes a number from 0 to 60000, not '-1'"},
        {{"--delay", "60001"}, "--delay takes a number from 0 to 60000, not '60001'"},
        {{"--bad-check", "0"}, "--bad-check takes a number from 1"},
        {{"--no-reply", "2x"}, "--no-reply takes a number from 1"},
        {{"--exception", "256"}, "--exception takes a number from 1 to 255"},
        {{"--exception", "0x"}, "--exception takes a number from 1 to 255"},
        {{"--exception-function", "128", "--exception", "1"}, "--exception-function takes"},
        {{"--exception-every", "2"}, "need --exception"},
        {{"--exception-function", "3"}, "need --exception"},
        {{"--slave", "0"}, "--slave takes a number from 1 to 247"},
        {{"--slave", "248"}, "--slave takes a number from 1 to 247"},
        {{"--unit", "32"}, "--unit takes a number from 0 to 31"},
        {{"--baud", "38000"}, "--baud takes a standard rate such as 9600 or 38400, not '38000'"},
        {{"--baud"}, "--baud needs a value"},
    };
    for (const auto& c : cases) {
        const std::string error = Parse(c.args).m_strError;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.args[0] << ": " << error;
    }
}

TEST(SimOptions, HelpNamesEveryOption)
{
    const std::string usage = sim::UsageText();
    // The two spaces before and the one after make the match a whole option at its place in the
    // list: without the last space, --exception would be found in the line of --exception-every.
    for (const char* option : {"--link", "--counts", "--slave", "--unit", "--baud", "--delay", "--bad-check", "--no-reply",
                               "--exception", "--exception-function", "--exception-every",
                               "--echo", "-h, --help"})
        EXPECT_NE(usage.find(std::string("  ") + option + " "), std::string::npos) << option;
}

TEST(FaultDecider, PicksEveryNthAnswerableRequest)
{
    using sim::Answer;
    // Fields a plan leaves out keep their defaults: with only an exception code, each request gets
    // the exception, Host Link ones included. With function 6 and every 2nd, only the 6s are
    // counted, so the 2nd and 4th of them, at positions 3 and 6, get it.
    const struct {
        const char* name;
        sim::FaultPlan plan;
        std::vector<int> functions;  // -1 for Host Link
        std::vector<Answer> answers;
    } cases[] = {
        {"no fault", {}, {3, -1, 3}, {Answer::Normal, Answer::Normal, Answer::Normal}},
        {"no reply to every 2nd", {.m_nNoReplyEvery = 2}, {3, 3, 3, 3},
         {Answer::Normal, Answer::None, Answer::Normal, Answer::None}},
        {"exception to all", {.m_nExceptionCode = 4}, {3, -1}, {Answer::Exception, Answer::Exception}},
        {"exception to function 6, every 2nd of them",
         {.m_nExceptionCode = 2, .m_nExceptionFunction = 6, .m_nExceptionEvery = 2},
         {6, 3, 6, -1, 6, 6},
         {Answer::Normal, Answer::Normal, Answer::Exception, Answer::Normal, Answer::Normal,
          Answer::Exception}},
        // An unheard request is not one the exception counts.
        {"no reply wins", {.m_nNoReplyEvery = 2, .m_nExceptionCode = 1, .m_nExceptionEvery = 2},
         {3, 3, 3, 3}, {Answer::Normal, Answer::None, Answer::Exception, Answer::None}},
    };
    for (const auto& c : cases) {
        // One decider sees the whole sequence, as its counts must carry over from request to
        // request. In the last case request 2 is dropped uncounted, so request 3 is the second the
        // exception counts.
        sim::CFaultDecider decider(c.plan);
        std::vector<Answer> answers;
        for (int function : c.functions)
            answers.push_back(decider.OnAnswerable(function));
        EXPECT_EQ(answers, c.answers) << c.name;
    }
}

TEST(FaultDecider, SpoilsEveryNthReply)
{
    sim::CFaultDecider never({});
    // Counting starts at one: with 3, replies 3 and 6 are spoilt and the first two go out
    // unchanged.
    sim::CFaultDecider third({.m_nBadCheckEvery = 3});
    std::vector<bool> spoilt;
    for (int reply = 0; reply < 6; ++reply) {
        EXPECT_FALSE(never.SpoilNextReply());
        spoilt.push_back(third.SpoilNextReply());
    }
    EXPECT_EQ(spoilt, (std::vector<bool>{false, false, true, false, false, true}));
}

TEST(SpoilCheck, MakesTheCheckWrongAndLeavesTheRest)
{
    Bytes modbus = {0x01, 0x03, 0x02, 0x12, 0x34, 0xB5, 0x33};
    // Shows that the CRC was right before, so that the failure further down can only come from the
    // spoiling.
    ASSERT_TRUE(sim::HasValidCrc(modbus));
    sim::SpoilCheck(modbus);
    // Both CRC bytes are inverted: B5 becomes 4A and 33 becomes CC.
    EXPECT_EQ(modbus, (Bytes{0x01, 0x03, 0x02, 0x12, 0x34, 0x4A, 0xCC}));
    EXPECT_FALSE(sim::HasValidCrc(modbus));

    const std::string good = "@00RD00123452*\r";
    Bytes hostLink(good.begin(), good.end());
    sim::SpoilCheck(hostLink);
    // The FCS is inverted as a number, 52 to AD, and written again as two capital hex digits. The
    // "*" and CR stay, so a reader still finds the end of the frame and fails on the check alone.
    EXPECT_EQ(std::string(hostLink.begin(), hostLink.end()), "@00RD001234AD*\r");
}

TEST(SimCounts, PrintsEveryCountByName)
{
    // The values are given by position, so the order of the fields in the struct matters here.
    const sim::SimCounts counts{11, 10, 2, 1, 3, 14, 3};
    EXPECT_EQ(sim::CountsText(counts),
              "requests=11 replies=10 bad_checks=2 no_replies=1 exceptions=3 echoes=14 others=3");
}

TEST(FaultReplies, CarryTheExceptionOrEndCode)
{
    const Bytes request = {0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0B};
    // The reply keeps the slave, sets the top bit of the function (03 becomes 83), then carries
    // the code and a new CRC.
    EXPECT_EQ(sim::MakeExceptionReply(request, 2), (Bytes{0x01, 0x83, 0x02, 0xC0, 0xF1}));
    EXPECT_TRUE(sim::HasValidCrc(sim::MakeExceptionReply(request, 0xFF)));
    EXPECT_EQ(sim::MakeHostLinkErrorReply(0, "RD", 0x15), "@00RD1552*\r");
    // The unit is written in decimal and the end code in hex. The cut at seven characters leaves
    // the FCS out of the comparison.
    EXPECT_EQ(sim::MakeHostLinkErrorReply(12, "WR", 0xA0).substr(0, 7), "@12WRA0");
}

}  // namespace
