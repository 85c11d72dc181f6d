/*
 * Describes the SOCKET page as constant data: a labelled port field, then a labelled address
 * field, with no combo entries to fill.
 */
#include "res/ResourceIds.h"
#include "res/Templates.h"

namespace res {
namespace {

constexpr unsigned kField = kAutoHScroll | kBorder | kTabStop;

// IDC_SOCKET_PORT equals the COM page's IDC_PORT (1000), so the id is unique only within its page.
constexpr Control kControls[] = {
    {IDC_STATIC, Kind::Label, kNone, "Port", {7, 7, 14, 8}},
    {IDC_SOCKET_PORT, Kind::Edit, kField, "", {39, 7, 50, 12}},
    {IDC_STATIC, Kind::Label, kNone, "Address", {7, 25, 28, 8}},
    {IDC_SOCKET_ADDRESS, Kind::Edit, kField, "", {39, 24, 118, 12}},
};

}  // namespace

constexpr DialogTemplate kSocketPage{
    IDD_SOCKET_PAGE, "SOCKET", {0, 0, 187, 98}, "System", 10, false, kControls, {},
};

}  // namespace res
