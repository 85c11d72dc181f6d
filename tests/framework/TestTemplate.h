#pragma once
// A template of the tests' own with one control of every kind and style the framework makes.
#include "res/ResourceIds.h"
#include "res/Template.h"

namespace test {

using namespace res;

constexpr int kIdText = 101;       // single-line edit
constexpr int kIdMulti = 102;      // multi-line edit
constexpr int kIdNumber = 103;     // single-line edit, bound to an integer
constexpr int kIdNumber2 = 104;    // single-line edit, bound to an integer
constexpr int kIdCheck = 105;
constexpr int kIdList = 106;       // drop-down list
constexpr int kIdEditCombo = 107;  // drop-down, sorted
constexpr int kIdReadOnly = 108;   // read-only edit without tab stop
constexpr int kIdPush = 109;
constexpr int kIdReport = 110;

inline constexpr Control kControls[] = {
    {IDC_STATIC, Kind::Label, kNone, "&Name", {7, 7, 30, 8}},
    {kIdText, Kind::Edit, kBorder | kTabStop | kAutoHScroll, "", {40, 7, 60, 12}},
    {kIdMulti, Kind::Edit, kMultiLine | kBorder | kTabStop, "", {7, 22, 93, 30}},
    {IDC_STATIC, Kind::Label, kNone, "N&umber", {105, 7, 32, 8}},
    {kIdNumber, Kind::Edit, kBorder | kTabStop | kAutoHScroll, "", {140, 7, 40, 12}},
    {kIdNumber2, Kind::Edit, kBorder | kTabStop | kAutoHScroll, "", {140, 21, 40, 12}},
    {kIdCheck, Kind::CheckBox, kTabStop, "&Check", {110, 40, 60, 10}},
    {kIdList, Kind::Combo, kDropDownList | kVScroll | kTabStop, "", {7, 56, 60, 60}},
    {kIdEditCombo, Kind::Combo, kDropDown | kSorted | kVScroll | kTabStop, "", {70, 56, 60, 60}},
    {kIdReadOnly, Kind::Edit, kReadOnly | kBorder | kAutoHScroll, "", {135, 56, 45, 12}},
    {IDOK, Kind::Button, kDefaultButton | kTabStop, "OK", {7, 102, 40, 14}},
    {IDCANCEL, Kind::Button, kTabStop, "Cancel", {50, 102, 40, 14}},
    {kIdPush, Kind::Button, kTabStop, "&Push", {93, 102, 40, 14}},
    {IDC_STATIC, Kind::GroupBox, kNone, "Group", {105, 35, 80, 19}},
    {kIdReport, Kind::ListView, kReport | kBorder | kTabStop, "", {7, 72, 173, 26}},
};

inline constexpr const char* kListEntries[] = {"b", "a"};
inline constexpr const char* kComboEntries[] = {"b", "A", "c"};
inline constexpr ComboInit kComboInit[] = {{kIdList, kListEntries}, {kIdEditCombo, kComboEntries}};

inline constexpr DialogTemplate kTemplate{
    900, "Test", {0, 0, 190, 122}, "System", 12, true, kControls, kComboInit,
};

inline constexpr Control kPageControls[] = {
    {IDC_STATIC, Kind::Label, kNone, "&Value", {7, 7, 30, 8}},
    {kIdNumber, Kind::Edit, kBorder | kTabStop | kAutoHScroll, "", {40, 7, 60, 12}},
};
inline constexpr DialogTemplate kPageA{901, "Page A", {0, 0, 120, 40}, "System", 10, false, kPageControls, {}};
inline constexpr DialogTemplate kPageB{902, "Page B", {0, 0, 150, 60}, "System", 10, false, kPageControls, {}};

}  // namespace test
