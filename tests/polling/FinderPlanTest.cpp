/*
 * Checks the order in which a device search tries line settings and addresses, the request each
 * probe sends, and which received bytes count as an answer. Where only the bytes matter, the plan
 * has one setting and one address, so its first probe is the one under test. A longer plan is
 * driven through its cycle: take the current probe, report it answered, timed out or refused, and
 * go on until none is left. Progress, results and the time left are read from the plan itself,
 * which changes with those reports.
 */
#include "polling/FinderPlan.h"
#include "polling/ScanRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

using namespace std::chrono_literals;
using polling::CFinderPlan;
using polling::EFinderProtocol;
using polling::CFinderSetting;
using Bytes = std::vector<std::uint8_t>;

Bytes Ascii(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Takes `a` by value because the table joins onto a request it also uses unjoined.
Bytes Join(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A plan whose current probe asks `address`.
CFinderPlan AskingAt(EFinderProtocol protocol, int address)
{
    // The same address as first and last makes a range of one, so with one setting the plan holds
    // a single probe.
    return CFinderPlan(protocol, {{9600, 0}}, address, address);
}

// Both read one item from address 0. The Host Link frame is unit 05, RD, word 0000, count 0001,
// then the FCS, the XOR of the characters from the @ on: @05RD gives 53, and the count's last 1
// makes it 52.
TEST(FinderPlan, AsksWithACheapRead)
{
    EXPECT_EQ(AskingAt(EFinderProtocol::kModbus, 17).Request(),
              (Bytes{0x11, 0x03, 0x00, 0x00, 0x00, 0x01, 0x86, 0x9A}));
    EXPECT_EQ(AskingAt(EFinderProtocol::kHostLink, 5).Request(), Ascii("@05RD0000000152*\r"));
}

// The entry "使用" makes for the scan list asks what found the device.
TEST(FinderPlan, TheScanEntryOfAFoundAddressAsksAsItsProbe)
{
    for (const auto& [protocol, address] : {std::pair{EFinderProtocol::kModbus, 17},
                                            std::pair{EFinderProtocol::kHostLink, 5}}) {
        const CFinderPlan plan = AskingAt(protocol, address);
        const auto request = polling::BuildReadRequest(plan.ScanEntryFor({{9600, 0}, address, {}}));
        // The message is built only when the assertion fails; reading the string out of a variant
        // that holds Bytes would throw.
        ASSERT_TRUE(std::holds_alternative<Bytes>(request)) << std::get<std::string>(request);
        EXPECT_EQ(std::get<Bytes>(request), plan.Request()) << address;
    }
}

// An exception or an error end code also shows that a device is there, so it counts as much as
// data does. The plan's own request coming back does not, though its check is right and it carries
// the address.
TEST(FinderPlan, CountsAnyWholeRightlyCheckedFrameFromTheAddressAsFound)
{
    const Bytes modbusReply = {0x11, 0x03, 0x02, 0x00, 0x2A, 0xF8, 0x58};
    const Bytes modbusRequest = AskingAt(EFinderProtocol::kModbus, 17).Request();
    const Bytes hostLinkReply = Ascii("@05RD00002A20*\r");
    const Bytes hostLinkRequest = AskingAt(EFinderProtocol::kHostLink, 5).Request();
    const struct {
        const char* name;
        EFinderProtocol protocol;
        int address;
        // The noise case begins with 0x11, the address asked, so a search that gave up after the
        // first matching byte would miss the reply behind it.
        Bytes received;
        // Just the reply's own bytes, with an echo or noise before them left off; empty where
        // nothing counts.
        std::optional<Bytes> answer;
    } cases[] = {
        {"reply", EFinderProtocol::kModbus, 17, modbusReply, modbusReply},
        {"exception", EFinderProtocol::kModbus, 17, {0x11, 0x83, 0x02, 0xC1, 0x34},
         Bytes{0x11, 0x83, 0x02, 0xC1, 0x34}},
        {"wrong CRC", EFinderProtocol::kModbus, 17, {0x11, 0x03, 0x02, 0x00, 0x2A, 0xF8, 0x59},
         std::nullopt},
        {"another slave", EFinderProtocol::kModbus, 18, modbusReply, std::nullopt},
        {"reply cut short", EFinderProtocol::kModbus, 17, Bytes(modbusReply.begin(),
                                                               modbusReply.end() - 1),
         std::nullopt},
        {"echo alone", EFinderProtocol::kModbus, 17, modbusRequest, std::nullopt},
        {"echo, then the reply", EFinderProtocol::kModbus, 17, Join(modbusRequest, modbusReply),
         modbusReply},
        {"noise, then the reply", EFinderProtocol::kModbus, 17, Join({0x11, 0x00, 0xFF}, modbusReply),
         modbusReply},
        {"Host Link reply", EFinderProtocol::kHostLink, 5, hostLinkReply, hostLinkReply},
        {"Host Link error end code", EFinderProtocol::kHostLink, 5, Ascii("@05RD1557*\r"),
         Ascii("@05RD1557*\r")},
        {"Host Link wrong FCS", EFinderProtocol::kHostLink, 5, Ascii("@05RD00002A21*\r"),
         std::nullopt},
        {"Host Link another unit", EFinderProtocol::kHostLink, 6, hostLinkReply, std::nullopt},
        {"Host Link unterminated", EFinderProtocol::kHostLink, 5, Ascii("@05RD00002A20*"),
         std::nullopt},
        {"Host Link echo alone", EFinderProtocol::kHostLink, 5, hostLinkRequest, std::nullopt},
        {"Host Link echo, then the reply", EFinderProtocol::kHostLink, 5,
         Join(hostLinkRequest, hostLinkReply), hostLinkReply},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AskingAt(c.protocol, c.address).AnswerIn(c.received), c.answer) << c.name;
}

// Each address at a setting before the next setting; a refused setting is skipped whole.
TEST(FinderPlan, WalksAddressesWithinSettingsAndSkipsARefusedOne)
{
    const std::vector<CFinderSetting> settings = {{9600, 0}, {9600, 2}, {19200, 0}};
    CFinderPlan plan(EFinderProtocol::kModbus, settings, 3, 5);
    EXPECT_EQ(plan.ProbesTotal(), 9);
    std::vector<std::string> walked;
    // Each pass reports one outcome, and that report moves the plan on; a pass without one would
    // meet the same probe again.
    while (const auto probe = plan.Current()) {
        const CFinderSetting& setting = plan.Setting(probe->m_nSetting);
        walked.push_back((plan.OpensSetting() ? "open " : "") + std::to_string(setting.m_nBaudRate)
                         + "/" + std::to_string(setting.m_nParity) + " "
                         + std::to_string(probe->m_nAddress));
        if (setting.m_nParity != 0)
            plan.OnRefused();
        else if (probe->m_nAddress == 4)
            plan.OnAnswer({0x04});
        else
            plan.OnTimeout();
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"open 9600/0 3", "9600/0 4", "9600/0 5",
                                                "open 9600/2 3", "open 19200/0 3", "19200/0 4",
                                                "19200/0 5"}));
    EXPECT_EQ(plan.Refused(), (std::vector<CFinderSetting>{{9600, 2}}));
    ASSERT_EQ(plan.Found().size(), 2u);
    EXPECT_EQ(plan.Found()[1].m_setting, (CFinderSetting{19200, 0}));
    EXPECT_EQ(plan.Found()[1].m_nAddress, 4);
    EXPECT_EQ(plan.Found()[1].m_reply, Bytes{0x04});
    // The refusal takes the setting's 3 probes off the total, 9 - 3 = 6, and is not counted as
    // made, so done and total still meet at the end.
    EXPECT_EQ(plan.ProbesDone(), plan.ProbesTotal());
    EXPECT_EQ(plan.ProbesTotal(), 6);
}

TEST(FinderPlan, EmptyRangeOrListAsksNothing)
{
    // A first address above the last is an empty range, not one walked downwards.
    EXPECT_FALSE(CFinderPlan(EFinderProtocol::kModbus, {{9600, 0}}, 5, 4).Current());
    EXPECT_FALSE(CFinderPlan(EFinderProtocol::kModbus, {}, 1, 247).Current());
}

TEST(FinderPlan, JudgesTheTimeLeftFromTheProbesMade)
{
    CFinderPlan plan(EFinderProtocol::kModbus, {{9600, 0}}, 1, 10);
    EXPECT_EQ(plan.TimeLeft(0ms, 100ms), 1000ms) << "no probe made yet";
    for (int probe = 0; probe < 4; ++probe)
        plan.OnTimeout();
    // The measured pace replaces the assumed 100 ms altogether, which would have given 600 ms.
    EXPECT_EQ(plan.TimeLeft(200ms, 100ms), 300ms) << "50 ms each, 6 left";
}

}  // namespace
