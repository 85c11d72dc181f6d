// The udev layer against this machine's own records in sysfs; links from a folder of our own.
#include "devices/DeviceScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// What sysfs says directly: each tty with a device behind it, and its port type where it has one.
std::map<std::string, std::optional<int>> SysfsSerialTtys()
{
    std::map<std::string, std::optional<int>> ttys;
    // With the error code a folder that cannot be opened gives an empty map instead of an
    // exception.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/sys/class/tty", error)) {
        // Virtual consoles and other ttys without hardware behind them have no device entry.
        if (!fs::exists(entry.path() / "device"))
            continue;
        // Stays empty when there is no type file or no number in it, which must remain distinct
        // from type 0.
        std::optional<int> type;
        if (std::ifstream file(entry.path() / "type"); file) {
            int n = 0;
            if (file >> n)
                type = n;
        }
        ttys["/dev/" + entry.path().filename().string()] = type;
    }
    return ttys;
}

TEST(ScanSerialDevices, FindsEveryTtyWithADeviceAndItsPortType)
{
    std::map<std::string, std::optional<int>> scanned;
    for (const devices::CSerialDevice& device : devices::ScanSerialDevices())
        scanned[device.m_strNode] = device.m_nUartType;
    // Comparing whole maps catches both a missed tty and one too many; on a machine without any,
    // both are empty.
    EXPECT_EQ(scanned, SysfsSerialTtys());
}

TEST(ScanSerialDevices, AttachesTheLinksThatLeadToEachNode)
{
    const std::vector<devices::CSerialDevice> all = devices::ScanSerialDevices();
    if (all.empty())
        GTEST_SKIP() << "this machine has no serial device";
    // The links need a node that the scan really finds, so the first one is borrowed.
    const std::string node = all.front().m_strNode;
    const fs::path root = fs::temp_directory_path() / ("parvolin-links-" + std::to_string(getpid()));
    fs::create_directories(root / "by-id");
    fs::create_directories(root / "by-path");
    fs::create_symlink(node, root / "by-id" / "usb-Maker_Thing_S1-if00");
    // Leads elsewhere, so it must not show up in the device's by-id list.
    fs::create_symlink("/dev/null", root / "by-id" / "other");
    fs::create_symlink(node, root / "by-path" / "pci-0:1");
    const auto found = devices::ScanSerialDevices(root.string());
    // Removed before the checks, so that a failing one leaves no folder behind. The records hold
    // the link paths as strings and do not need the files any more.
    fs::remove_all(root);
    const auto it = std::ranges::find(found, node, &devices::CSerialDevice::m_strNode);
    ASSERT_NE(it, found.end());
    EXPECT_EQ(it->m_byId, std::vector<std::string>{(root / "by-id" / "usb-Maker_Thing_S1-if00").string()});
    EXPECT_EQ(it->m_byPath, std::vector<std::string>{(root / "by-path" / "pci-0:1").string()});
}

}  // namespace
