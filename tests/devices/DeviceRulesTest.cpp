/*
 * Checks the rules that work on device records alone: which name is stable enough to refer to a
 * device, how it is described in words, and which scanned devices count as present. The records
 * are built by hand, so no hardware is needed.
 */
#include "devices/SerialDevice.h"

#include <gtest/gtest.h>

#include "TestDevice.h"

namespace {

using devices::CSerialDevice;

TEST(StableName, ByIdElseByPathElseNode)
{
    // Without a serial number the by-path name wins even when a by-id link exists, because
    // identical adapters could not be told apart by id.
    const struct {
        const char* what;
        CSerialDevice device;
        const char* name;
    } kCases[] = {
        {"serial number: by-id", Device("/dev/ttyUSB0", "A1", {"/id/a"}, {"/path/p"}), "/id/a"},
        {"no serial number: by-path", Device("/dev/ttyUSB0", "", {"/id/a"}, {"/path/p"}), "/path/p"},
        {"no serial, no by-path: by-id", Device("/dev/ttyACM0", "", {"/id/a"}, {}), "/id/a"},
        {"no links: node", Device("/dev/ttyS0", "", {}, {}), "/dev/ttyS0"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(devices::StableName(c.device), c.name) << c.what;
}

TEST(Description, NamesIdsAndDriverElseUartTypeElseNode)
{
    CSerialDevice device = Device("/dev/ttyUSB0", "A1", {}, {});
    EXPECT_EQ(devices::Description(device), "/dev/ttyUSB0");
    // The same record is filled step by step, and each addition replaces a poorer description:
    // first the node, then the driver, then maker, product and ids.
    device.m_strDriver = "ftdi_sio";
    EXPECT_EQ(devices::Description(device), "ftdi_sio");
    device.m_strVendor = "FTDI";
    device.m_strProduct = "FT232R USB UART";
    device.m_strVendorId = "0403";
    device.m_strProductId = "6001";
    EXPECT_EQ(devices::Description(device), "FTDI FT232R USB UART (0403:6001), ftdi_sio");
    CSerialDevice uart = Device("/dev/ttyS0");
    uart.m_nUartType = 4;
    uart.m_strDriver = "serial";
    EXPECT_EQ(devices::Description(uart), "UART 16550A, serial");
    // A type without a known name is shown by its number.
    uart.m_nUartType = 99;
    EXPECT_EQ(devices::Description(uart), "UART type 99, serial");
}

// A UART without hardware reports port type 0; other drivers report no type at all.
TEST(PresentDevices, DropsUartsWithoutHardwareAndSortsByNode)
{
    std::vector<CSerialDevice> scanned = {
        Device("/dev/ttyUSB10", "", {}, {}), Device("/dev/ttyS10", "", {}, {}), Device("/dev/ttyS1", "", {}, {}),
        Device("/dev/ttyS2", "", {}, {}),    Device("/dev/ttyUSB2", "", {}, {}), Device("/dev/ttyACM0", "", {}, {}),
    };
    // The indexes follow the list above: ttyS10 and ttyS2 have hardware, while ttyS1 gets type 0
    // and must vanish. The USB and ACM nodes keep no type and stay.
    scanned[1].m_nUartType = 4;
    scanned[2].m_nUartType = 0;
    scanned[3].m_nUartType = 4;
    std::vector<std::string> nodes;
    for (const CSerialDevice& device : devices::PresentDevices(scanned))
        nodes.push_back(device.m_strNode);
    // Numbers are ordered by value: as plain text ttyS10 would come before ttyS2.
    EXPECT_EQ(nodes, (std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyS2", "/dev/ttyS10",
                                               "/dev/ttyUSB2", "/dev/ttyUSB10"}));
}

}  // namespace
