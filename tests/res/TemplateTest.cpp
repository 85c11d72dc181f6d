/*
 * Checks the dialog templates as plain data, without creating a window. The layout rules run once
 * for each id in kTemplateIds: controls inside the dialog, no stray overlaps, no repeated ids or
 * mnemonics. A new template gets these checks only when its id is added to that list. The other
 * tests pin exact content such as control order, captions and combo entries, so a deliberate
 * change to a template means changing the expected table as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "codec/CheckValue.h"
#include "res/CheckKinds.h"
#include "res/ResourceIds.h"
#include "res/Template.h"

namespace {

using res::Control;
using res::DialogTemplate;
using res::Kind;
using res::Rect;

// A combo's rectangle includes its dropped list; closed, it is at most this tall.
constexpr int kComboClosedHeight = 14;

const std::vector<int> kTemplateIds = {res::IDD_TERMINAL_DIALOG, res::IDD_COM_PAGE,
                                       res::IDD_INTERVAL, res::IDD_SOCKET_PAGE};

// A combo 80 units tall is taken as 14, so its dropped list may cover controls below it; one under
// 14 keeps its height.
Rect ClosedRect(const Control& c)
{
    Rect r = c.rect;
    if (c.kind == Kind::Combo)
        r.h = std::min(r.h, kComboClosedHeight);
    return r;
}

// Touching edges do not overlap: a box at x 0 with width 10 and one starting at x 10 pass.
bool Overlap(const Rect& a, const Rect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Shared edges count as inside, so a control may reach the dialog's border.
bool Contains(const Rect& outer, const Rect& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// The letter after a single '&', upper-cased, or 0 when the text has no mnemonic.
char Mnemonic(const std::string& text)
{
    // Stopping one short leaves out a trailing '&', which has no letter after it.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        // The cast matters because the texts hold non-ASCII bytes, and toupper is undefined for
        // negative values.
        if (text[i + 1] != '&')
            return char(std::toupper(static_cast<unsigned char>(text[i + 1])));
        // A doubled '&' is a literal one, so both are passed over: "A&&B&C" gives C.
        ++i;
    }
    return 0;
}

class TemplateTest : public testing::TestWithParam<int> {
protected:
    // The id must be one FindTemplate knows, as the pointer is dereferenced here.
    const DialogTemplate& Tpl() const { return *res::FindTemplate(GetParam()); }
};

TEST_P(TemplateTest, IsFoundByItsId)
{
    const DialogTemplate* p = res::FindTemplate(GetParam());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->id, GetParam());
}

TEST_P(TemplateTest, ControlIdsAreUnique)
{
    std::set<int> seen;
    for (const Control& c : Tpl().controls) {
        // Static texts share this one id, so repeats of it are allowed.
        if (c.id != res::IDC_STATIC) {
            EXPECT_TRUE(seen.insert(c.id).second) << "id " << c.id;
        }
    }
}

TEST_P(TemplateTest, ControlsLieInsideTheDialog)
{
    // Control positions count from the dialog's own corner, so only its width and height matter.
    const Rect client{0, 0, Tpl().rect.w, Tpl().rect.h};
    for (const Control& c : Tpl().controls)
        EXPECT_TRUE(Contains(client, ClosedRect(c))) << "control " << c.id << " " << c.text;
}

TEST_P(TemplateTest, ControlsDoNotOverlapExceptInsideGroupBoxes)
{
    const auto& cs = Tpl().controls;
    for (size_t i = 0; i < cs.size(); ++i) {
        for (size_t j = i + 1; j < cs.size(); ++j) {
            const Rect a = ClosedRect(cs[i]);
            const Rect b = ClosedRect(cs[j]);
            if (!Overlap(a, b))
                continue;
            // The group box must hold the other control completely; one that sticks out of the
            // frame fails. Either of the two may come first in the list.
            const bool enclosed = (cs[i].kind == Kind::GroupBox && Contains(a, b)) ||
                                  (cs[j].kind == Kind::GroupBox && Contains(b, a));
            EXPECT_TRUE(enclosed) << cs[i].id << " \"" << cs[i].text << "\" overlaps " << cs[j].id
                                  << " \"" << cs[j].text << "\"";
        }
    }
}

TEST_P(TemplateTest, MnemonicsAreUniqueAndLabelsLeadToAFocusableControl)
{
    const auto& cs = Tpl().controls;
    std::set<char> seen;
    for (size_t i = 0; i < cs.size(); ++i) {
        const char m = Mnemonic(cs[i].text);
        if (m == 0)
            continue;
        EXPECT_TRUE(seen.insert(m).second) << "mnemonic " << m << " twice";
        // A label cannot take the focus, so its mnemonic passes to the control after it. That
        // control must therefore come next in the list and be a tab stop, as 1008 does after
        // "波特率(&B)".
        if (cs[i].kind == Kind::Label) {
            // Has to be an ASSERT, since the next line reads the element after the label.
            ASSERT_LT(i + 1, cs.size()) << cs[i].text;
            EXPECT_TRUE(cs[i + 1].style & res::kTabStop) << cs[i].text;
        }
    }
}

TEST_P(TemplateTest, HasAtMostOneDefaultButton)
{
    const auto n = std::count_if(Tpl().controls.begin(), Tpl().controls.end(),
                                 [](const Control& c) { return c.style & res::kDefaultButton; });
    EXPECT_LE(n, 1);
}

TEST_P(TemplateTest, CombosToFillExistAndAreCombos)
{
    for (const res::ComboInit& init : Tpl().comboInit) {
        const auto it = std::find_if(Tpl().controls.begin(), Tpl().controls.end(),
                                     [&](const Control& c) { return c.id == init.id; });
        // Stops here when no control has the id, before the iterator is dereferenced.
        ASSERT_NE(it, Tpl().controls.end()) << init.id;
        EXPECT_EQ(it->kind, Kind::Combo) << init.id;
    }
}

INSTANTIATE_TEST_SUITE_P(All, TemplateTest, testing::ValuesIn(kTemplateIds));

TEST(FindTemplate, UnknownIdGivesNull)
{
    EXPECT_EQ(res::FindTemplate(0), nullptr);
    // A resource id that exists but names no dialog template.
    EXPECT_EQ(res::FindTemplate(res::IDR_MAINFRAME), nullptr);
}

struct TabEntry {
    int id;
    std::string text;
};

// The order of `controls` is the tab order, so moving a control in a template changes this result.
std::vector<TabEntry> TabOrder(int templateId)
{
    std::vector<TabEntry> out;
    for (const Control& c : res::FindTemplate(templateId)->controls)
        out.push_back({c.id, c.text});
    return out;
}

bool operator==(const TabEntry& a, const TabEntry& b) { return a.id == b.id && a.text == b.text; }

// Lets a failed comparison print ids and texts instead of raw bytes.
void PrintTo(const TabEntry& e, std::ostream* os) { *os << e.id << " \"" << e.text << "\""; }

TEST(TabOrder, FollowsTheTemplates)
{
    // Ids are written as numbers, so renumbering a constant fails here too. They need to be unique
    // only within a template: 1000 occurs in both 130 and 134.
    const std::vector<std::pair<int, std::vector<TabEntry>>> cases = {
        {102, {{1027, ""}, {1010, ""}, {-1, "接收"}, {32771, "&COM"}, {1012, "发送&S"},
               {1026, "连续发送"}, {1023, "暂停&P"}, {1024, "继续&O"}, {1028, ""}, {1029, ""},
               {1030, "添加&A"}, {1031, ""}, {1032, "保存"}, {1033, "清除(&R)"}, {1034, ""},
               {1035, "显示发送"}, {-1, "接收计数"}, {1036, ""}, {1039, ""}}},
        {130, {{-1, "C&OM"}, {1000, ""}, {-1, "校验位(&P)"}, {1004, ""}, {-1, "停止位(&S)"},
               {1003, ""}, {-1, "波特率(&B)"}, {1008, ""}, {-1, "数据位(&D)"}, {1009, ""},
               {1005, "DTR/DSR"}, {1006, "RTS/CTS"}, {1007, "XONXOFF"}, {1010, "DTR"},
               {1012, "RTS"}, {-1, "控制流"}, {-1, "控制信号"}}},
        {133, {{-1, "Timer"}, {1037, ""}, {-1, "ms"}, {1, "OK"}, {2, "Cancel"}}},
        {134, {{-1, "Port"}, {1000, ""}, {-1, "Address"}, {1038, ""}}},
    };
    for (const auto& [id, expected] : cases)
        EXPECT_EQ(TabOrder(id), expected) << "template " << id;
}

TEST(Captions, AreTheWindowTitles)
{
    const std::vector<std::pair<int, std::string>> cases = {
        {102, "Parvolin"}, {130, "通讯口设置"}, {133, "Dialog"}, {134, "SOCKET"}};
    for (const auto& [id, caption] : cases)
        EXPECT_EQ(res::FindTemplate(id)->caption, caption) << id;
}

// Gives an empty list when the combo has no entries to fill; the template itself must exist.
std::vector<std::string> ComboEntries(int templateId, int comboId)
{
    for (const res::ComboInit& init : res::FindTemplate(templateId)->comboInit)
        if (init.id == comboId)
            return {init.entries.begin(), init.entries.end()};
    return {};
}

TEST(ComboInit, FillsTheLists)
{
    std::vector<std::string> ports;
    for (int n = 1; n <= 16; ++n)
        ports.push_back("COM" + std::to_string(n));
    EXPECT_EQ(ComboEntries(102, res::IDC_CHANNEL), (std::vector<std::string>{"COM", "UDP"}));
    EXPECT_EQ(ComboEntries(130, res::IDC_PORT), ports);
    EXPECT_EQ(ComboEntries(130, res::IDC_PARITY),
              (std::vector<std::string>{"无校验", "奇校验", "偶校验"}));
    EXPECT_EQ(ComboEntries(130, res::IDC_STOPBITS),
              (std::vector<std::string>{"1位", "1.5位", "2位"}));
    EXPECT_TRUE(res::FindTemplate(133)->comboInit.empty());
    EXPECT_TRUE(res::FindTemplate(134)->comboInit.empty());
}

TEST(CheckKinds, OneTextPerComputedKind)
{
    // The kinds index this table, so a kind added without its text would read past the end.
    EXPECT_EQ(std::size(res::kCheckKindTexts), size_t(codec::kCheckKindCount));
    // Entries picked by kind catch a table of the right length whose order has shifted.
    EXPECT_STREQ(res::kCheckKindTexts[codec::kModbusCrc], "MODBUS CRC");
    EXPECT_STREQ(res::kCheckKindTexts[codec::kOmronFcs], "FCS(omron PLC)");
    EXPECT_STREQ(res::kCheckKindTexts[codec::kSumBinarySkipFirst], "一字节累加和(不含第一个字节)二进制");
}

}  // namespace
