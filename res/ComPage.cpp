/*
 * Lays out the serial port settings page as constant tables: the controls, the words that fill its
 * three combo boxes, and the template that ties both together. The combo entries find their
 * controls by resource id, so an id changed in one table must change in the other.
 */
#include "res/LineWords.h"
#include "res/ResourceIds.h"
#include "res/Templates.h"

namespace res {
namespace {

constexpr unsigned kList = kDropDownList | kVScroll | kTabStop;
constexpr unsigned kNumber = kAutoHScroll | kBorder | kTabStop;

// Each rectangle reads x, y, width, height. A label comes right before its field, because on
// Windows its & key moves the focus to the next control that can take it.
constexpr Control kControls[] = {
    {IDC_STATIC, Kind::Label, kNone, "C&OM", {7, 9, 17, 8}},
    {IDC_PORT, Kind::Combo, kList, "", {31, 7, 61, 67}},
    {IDC_STATIC, Kind::Label, kNone, "校验位(&P)", {7, 25, 34, 8}},
    {IDC_PARITY, Kind::Combo, kList, "", {50, 24, 70, 50}},
    {IDC_STATIC, Kind::Label, kNone, "停止位(&S)", {7, 41, 34, 8}},
    {IDC_STOPBITS, Kind::Combo, kList, "", {50, 39, 70, 68}},
    {IDC_STATIC, Kind::Label, kNone, "波特率(&B)", {7, 65, 34, 8}},
    {IDC_BAUDRATE, Kind::Edit, kNumber, "", {50, 62, 50, 14}},
    {IDC_STATIC, Kind::Label, kNone, "数据位(&D)", {7, 81, 34, 8}},
    {IDC_BYTESIZE, Kind::Edit, kNumber, "", {50, 79, 50, 14}},
    {IDC_DTRDSR, Kind::CheckBox, kGroup | kTabStop, "DTR/DSR", {144, 18, 47, 10}},
    {IDC_RTSCTS, Kind::CheckBox, kTabStop, "RTS/CTS", {144, 30, 45, 10}},
    {IDC_XONXOFF, Kind::CheckBox, kTabStop, "XONXOFF", {144, 42, 48, 10}},
    {IDC_DTR, Kind::CheckBox, kTabStop, "DTR", {144, 70, 29, 10}},
    {IDC_RTS, Kind::CheckBox, kTabStop, "RTS", {144, 82, 29, 10}},
    {IDC_STATIC, Kind::GroupBox, kNone, "控制流", {129, 7, 69, 48}},
    {IDC_STATIC, Kind::GroupBox, kNone, "控制信号", {129, 59, 69, 40}},
};

// Index 0 is COM1, so index n stands for port n + 1.
constexpr const char* kPorts[] = {
    "COM1", "COM2",  "COM3",  "COM4",  "COM5",  "COM6",  "COM7",  "COM8",
    "COM9", "COM10", "COM11", "COM12", "COM13", "COM14", "COM15", "COM16",
};

constexpr ComboInit kComboInit[] = {
    {IDC_PORT, kPorts},
    {IDC_PARITY, kParityWords},
    {IDC_STOPBITS, kStopBitsWords},
};

}  // namespace

// The group boxes end at 129 + 69 = 198, which leaves 7 of the width 205, the same margin as on
// the left.
constexpr DialogTemplate kComPage{
    IDD_COM_PAGE, "通讯口设置", {0, 0, 205, 106}, "System", 10, false, kControls, kComboInit,
};

}  // namespace res
