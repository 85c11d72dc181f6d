// Which device a waiting port opens again: the rules of CDeviceTarget as a table of what was
// at the path when the port was confirmed and what is there now.
#include "devices/DeviceTarget.h"

#include <gtest/gtest.h>

#include "TestDevice.h"

namespace {

using devices::CSerialDevice;
using Found = std::optional<CSerialDevice>;

// The node is the same for each adapter built here, so the cases differ in identity alone and
// never in path.
CSerialDevice Usb(const char* vendor, const char* product, const char* serial)
{
    CSerialDevice device = Device("/dev/ttyUSB0", serial);
    device.m_strVendorId = vendor;
    device.m_strProductId = product;
    return device;
}

TEST(DeviceTarget, ALinkByItsNameANodeByTheIdentityItHad)
{
    const CSerialDevice ftdiA1 = Usb("0403", "6001", "A1");
    // Carries no vendor, product or serial set here, unlike the adapters from Usb.
    const CSerialDevice unidentified = Device("/dev/ttyUSB0");
    const struct {
        const char* what;
        // True when the confirmed path is a link: whatever it leads to now is accepted, even
        // 067b:2303 in place of 0403:6001.
        bool bLink;
        // An empty value stands for no device found at the path.
        Found confirmed, now;
        bool bSame;
    } kCases[] = {
        {"link, another device now", true, ftdiA1, Usb("067b", "2303", ""), true},
        {"link, nothing when confirmed", true, std::nullopt, ftdiA1, true},
        {"node, the same adapter", false, ftdiA1, ftdiA1, true},
        {"node, the same model with another serial", false, ftdiA1, Usb("0403", "6001", "B7"), false},
        {"node, another model", false, ftdiA1, Usb("067b", "2303", "A1"), false},
        {"node, a device that says nothing", false, ftdiA1, unidentified, false},
        {"node, none there now", false, ftdiA1, std::nullopt, false},
        {"node, unidentified when confirmed", false, unidentified, ftdiA1, true},
        {"node, a pty or nothing when confirmed", false, std::nullopt, ftdiA1, true},
    };
    for (const auto& c : kCases) {
        // The target is built from the confirmed state alone and only then held against the
        // present one. For a node, vendor, product and serial must all agree: 067b:2303 with
        // serial A1 is refused although A1 matches. With no identity at confirmation there is
        // nothing to compare, so ftdiA1 is accepted.
        const devices::CDeviceTarget target = devices::TargetOf("/dev/ttyUSB0", c.bLink, c.confirmed);
        EXPECT_EQ(devices::IsTargetDevice(target, c.now), c.bSame) << c.what;
    }
}

}  // namespace
