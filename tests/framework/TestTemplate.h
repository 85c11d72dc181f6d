/*
 * Constant tables describe one dialog and two small pages, all built at compile time. The ids tie
 * the tables together: a control carries its id, and the combo entries name the control they fill
 * by the same id. The templates at the end gather the controls and entries with a title, a size
 * and a font, so a test needs just the template and the ids to build a window and find its
 * controls.
 */
#pragma once
// A template of the tests' own with one control of every kind and style the framework makes.
#include "res/ResourceIds.h"
#include "res/Template.h"

namespace test {

// Each id is used once in kControls, so it finds one control. The labels and the group box share
// IDC_STATIC and cannot be told apart by id.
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

// Each rectangle is left, top, width and height. The first edit starts at 40 and is 60 wide, so it
// ends at 100, before the label at 105. A new control needs free space inside the template's 190
// by 122.
inline constexpr res::Control kControls[] = {
    {res::IDC_STATIC, res::Kind::Label, res::kNone, "&Name", {7, 7, 30, 8}},
    {kIdText, res::Kind::Edit, res::kBorder | res::kTabStop | res::kAutoHScroll, "", {40, 7, 60, 12}},
    {kIdMulti, res::Kind::Edit, res::kMultiLine | res::kBorder | res::kTabStop, "", {7, 22, 93, 30}},
    {res::IDC_STATIC, res::Kind::Label, res::kNone, "N&umber", {105, 7, 32, 8}},
    {kIdNumber, res::Kind::Edit, res::kBorder | res::kTabStop | res::kAutoHScroll, "", {140, 7, 40, 12}},
    {kIdNumber2, res::Kind::Edit, res::kBorder | res::kTabStop | res::kAutoHScroll, "", {140, 21, 40, 12}},
    {kIdCheck, res::Kind::CheckBox, res::kTabStop, "&Check", {110, 40, 60, 10}},
    {kIdList, res::Kind::Combo, res::kDropDownList | res::kVScroll | res::kTabStop, "", {7, 56, 60, 60}},
    {kIdEditCombo, res::Kind::Combo, res::kDropDown | res::kSorted | res::kVScroll | res::kTabStop, "",
     {70, 56, 60, 60}},
    {kIdReadOnly, res::Kind::Edit, res::kReadOnly | res::kBorder | res::kAutoHScroll, "", {135, 56, 45, 12}},
    {res::IDOK, res::Kind::Button, res::kDefaultButton | res::kTabStop, "OK", {7, 102, 40, 14}},
    {res::IDCANCEL, res::Kind::Button, res::kTabStop, "Cancel", {50, 102, 40, 14}},
    {kIdPush, res::Kind::Button, res::kTabStop, "&Push", {93, 102, 40, 14}},
    {res::IDC_STATIC, res::Kind::GroupBox, res::kNone, "Group", {105, 35, 80, 19}},
    {kIdReport, res::Kind::ListView, res::kReport | res::kBorder | res::kTabStop, "", {7, 72, 173, 26}},
};

// Both lists are out of order on purpose for the tests: kIdList has no kSorted style and
// kIdEditCombo has it, so the order shown tells whether the style was followed.
inline constexpr const char* kListEntries[] = {"b", "a"};
inline constexpr const char* kComboEntries[] = {"b", "A", "c"};
// The ids must be those of Combo controls in the same template.
inline constexpr res::ComboInit kComboInit[] = {{kIdList, kListEntries}, {kIdEditCombo, kComboEntries}};

inline constexpr res::DialogTemplate kTemplate{
    900, "Test", {0, 0, 190, 122}, "System", 12, true, kControls, kComboInit,
};

// Both pages below use these controls, so kIdNumber exists once on each page and has to be looked
// up within a page.
inline constexpr res::Control kPageControls[] = {
    {res::IDC_STATIC, res::Kind::Label, res::kNone, "&Value", {7, 7, 30, 8}},
    {kIdNumber, res::Kind::Edit, res::kBorder | res::kTabStop | res::kAutoHScroll, "", {40, 7, 60, 12}},
};
// The two pages differ in size, 120 by 40 here and 150 by 60 in the next, so something that holds
// both has to cope with unequal pages. They have no combo box, hence the empty last entry.
inline constexpr res::DialogTemplate kPageA{
    901, "Page A", {0, 0, 120, 40}, "System", 10, false, kPageControls, {},
};
inline constexpr res::DialogTemplate kPageB{
    902, "Page B", {0, 0, 150, 60}, "System", 10, false, kPageControls, {},
};

}  // namespace test
