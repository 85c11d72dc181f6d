/*
 * Lays out the main window as constant data: a control table, the entries for one combo, and a
 * template record that ties them together under IDD_TERMINAL_DIALOG. The record keeps spans over
 * the two arrays instead of copies, so both must live as long as it does.
 */
#include "res/ResourceIds.h"
#include "res/Templates.h"

namespace res {
namespace {

// Array order is tab order, not screen order: the channel combo sits at the top left yet comes
// last. IDC_HISTORY's 125 units include its dropped list, which is why its rectangle reaches over
// the list view.
constexpr Control kControls[] = {
    {IDC_SEND_COUNT, Kind::Edit, kReadOnly | kAutoHScroll | kBorder, "", {93, 75, 37, 12}},
    {IDC_EDIT_SEND, Kind::Edit, kMultiLine | kBorder | kTabStop, "", {7, 24, 270, 35}},
    {IDC_STATIC, Kind::Label, kNone, "接收", {7, 79, 29, 8}},
    {ID_COM_SETUP, Kind::Button, kTabStop, "&COM", {281, 22, 39, 14}},
    {IDC_SEND, Kind::Button, kDefaultButton | kTabStop, "发送&S", {281, 38, 39, 14}},
    {IDC_CONTINUOUS, Kind::Button, kTabStop, "连续发送", {281, 54, 39, 14}},
    {IDC_PAUSE, Kind::Button, kGroup | kTabStop, "暂停&P", {281, 70, 39, 14}},
    {IDC_CONTINUE, Kind::Button, kTabStop, "继续&O", {281, 86, 39, 14}},
    {IDC_LIST_RECV, Kind::ListView, kReport | kBorder | kTabStop, "", {7, 89, 271, 108}},
    {IDC_CHECK_KIND, Kind::Combo, kDropDownList | kVScroll | kTabStop, "", {98, 7, 124, 185}},
    {IDC_ADD_CHECK, Kind::Button, kTabStop, "添加&A", {281, 7, 39, 12}},
    {IDC_VALUE, Kind::Edit, kAutoHScroll | kBorder | kTabStop, "", {225, 7, 52, 12}},
    {IDC_SAVE, Kind::Button, kTabStop, "保存", {281, 102, 39, 14}},
    {IDC_CLEAR, Kind::Button, kTabStop, "清除(&R)", {281, 119, 39, 14}},
    {IDC_HISTORY, Kind::Combo, kDropDown | kVScroll | kTabStop, "", {7, 61, 270, 125}},
    {IDC_SHOW_SEND, Kind::CheckBox, kTabStop, "显示发送", {39, 77, 48, 10}},
    {IDC_STATIC, Kind::Label, kNone, "接收计数", {146, 79, 33, 8}},
    {IDC_RECV_COUNT, Kind::Edit, kReadOnly | kAutoHScroll | kBorder | kTabStop, "", {181, 75, 40, 12}},
    {IDC_CHANNEL, Kind::Combo, kDropDown | kSorted | kVScroll | kTabStop, "", {7, 7, 76, 30}},
};

constexpr const char* kChannels[] = {"COM", "UDP"};

// Each id must name a combo in kControls. This one is sorted, so its text decides the order shown.
constexpr ComboInit kComboInit[] = {
    {IDC_CHANNEL, kChannels},
};

}  // namespace

constexpr DialogTemplate kMainDialog{
    IDD_TERMINAL_DIALOG, "Parvolin", {0, 0, 323, 204}, "System", 12, true, kControls, kComboInit,
};

}  // namespace res
