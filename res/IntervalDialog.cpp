#include "res/ResourceIds.h"
#include "res/Templates.h"

namespace res {
namespace {

// One row for the interval with its unit, the two buttons centred below it.
constexpr Control kControls[] = {
    {IDC_STATIC, Kind::Label, kNone, "Timer", {12, 14, 22, 8}},
    {IDC_INTERVAL, Kind::Edit, kBorder | kAutoHScroll | kTabStop, "", {38, 12, 70, 12}},
    {IDC_STATIC, Kind::Label, kNone, "ms", {112, 14, 14, 8}},
    {IDOK, Kind::Button, kDefaultButton | kTabStop, "OK", {20, 36, 50, 14}},
    {IDCANCEL, Kind::Button, kTabStop, "Cancel", {80, 36, 50, 14}},
};

}  // namespace

constexpr DialogTemplate kIntervalDialog{
    IDD_INTERVAL, "Dialog", {0, 0, 150, 60}, "System", 10, false, kControls, {},
};

}  // namespace res
