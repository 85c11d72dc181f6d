/*
 * Checks how COM numbers are shared out among serial devices. Both functions under test take the
 * PORTS section and the list of present devices: NewAssignments returns just the mappings to add,
 * and ResolveSlots says for each number which path it has, whether that path was mapped, and which
 * present device it leads to. The helpers build both inputs in memory, so no row depends on the
 * machine's hardware. Numbers count from 1 in the helpers but from 0 in the expected assignments,
 * so {0, kIdA} means COM1.
 */
#include "devices/ComNumbers.h"

#include <gtest/gtest.h>

#include "TestDevice.h"

#include <map>

namespace {

using devices::CAssignment;
using devices::CSerialDevice;

// These strings must stay above kCases: globals of one file are built from top to bottom, and the
// rows copy them.
const std::string kIdA = "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0";
const std::string kIdCh = "/dev/serial/by-id/usb-1a86_USB_Serial-if00-port0";
const std::string kSocket1 = "/dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0";
const std::string kSocket2 = "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0";


// COM numbers from 1, as PORTS writes them.
devices::CPortsSection Ports(const std::map<int, std::string>& paths,
                             const std::map<int, std::string>& resolved = {})
{
    // Keys must start at 1, since 0 would wrap around to a huge index. The resolved nodes are
    // given by hand, so a row can describe a user's link without any such link on disk.
    devices::CPortsSection ports;
    for (const auto& [nCom, path] : paths)
        ports.m_paths[std::size_t(nCom - 1)] = path;
    for (const auto& [nCom, node] : resolved)
        ports.m_resolved[std::size_t(nCom - 1)] = node;
    return ports;
}

// Takes the node's number, which is one below the COM number: RealUart(0) is /dev/ttyS0, the
// default of COM1.
CSerialDevice RealUart(int n)
{
    CSerialDevice uart = Device("/dev/ttyS" + std::to_string(n));
    // A port type other than 0 marks a UART with hardware behind it, which lets it hold its
    // default number.
    uart.m_nUartType = 4;
    return uart;
}

// Maps each number to a path that no device in the rows has, so all are taken though none is in
// use. Erasing one entry leaves exactly one gap.
std::map<int, std::string> AllSixteen()
{
    std::map<int, std::string> paths;
    for (int n = 1; n <= 16; ++n)
        paths[n] = "/dev/elsewhere" + std::to_string(n);
    return paths;
}

struct CCase {
    const char* what;
    devices::CPortsSection ports;
    // The order matters: free numbers are handed out from the front of this list.
    std::vector<CSerialDevice> present;
    std::vector<CAssignment> expected;  // COM index from 0
};

class NewAssignments : public testing::TestWithParam<CCase> {};

TEST_P(NewAssignments, GivesLowestFreeNumbersAndChangesNoPath)
{
    const CCase& c = GetParam();
    // Compares the whole list, so an empty expectation means that nothing may be added at all.
    EXPECT_EQ(devices::NewAssignments(c.ports, c.present), c.expected) << c.what;
}

// In the row where no UART is at a default, COM1 is mapped and /dev/ttyS2 holds COM3, so the two
// adapters get indexes 1 and 3, that is COM2 and COM4. COM2 is free because its default,
// /dev/ttyS1, is not among the present devices.
const CCase kCases[] = {
    {"first seen: the lowest free number under its by-id name", Ports({}),
     {Device("/dev/ttyUSB0", "A1", {kIdA}, {kSocket1})}, {{0, kIdA}}},
    {"seen again on another socket: the same number, nothing new", Ports({{1, kIdA}}),
     {Device("/dev/ttyUSB3", "A1", {kIdA}, {kSocket2})}, {}},
    {"two identical adapters without serial: one number per socket", Ports({}),
     {Device("/dev/ttyUSB0", "", {kIdCh}, {kSocket1}), Device("/dev/ttyUSB1", "", {}, {kSocket2})},
     {{0, kSocket1}, {1, kSocket2}}},
    {"identical adapters swapped between sockets keep the sockets' numbers",
     Ports({{1, kSocket1}, {2, kSocket2}}),
     {Device("/dev/ttyUSB0", "", {}, {kSocket2}), Device("/dev/ttyUSB1", "", {kIdCh}, {kSocket1})}, {}},
    {"a user's node mapping is kept and counts as the device's number",
     Ports({{5, "/dev/ttyUSB0"}}), {Device("/dev/ttyUSB0", "A1", {kIdA}, {kSocket1})}, {}},
    {"a user's own link is matched through where it leads",
     Ports({{2, "/home/me/plc"}}, {{2, "/dev/ttyUSB0"}}),
     {Device("/dev/ttyUSB0", "A1", {kIdA}, {kSocket1})}, {}},
    {"a mapping whose device is gone keeps its number from new devices", Ports({{1, kIdA}}),
     {Device("/dev/ttyACM0", "B2", {"/dev/serial/by-id/usb-Board_B2-if00"}, {})},
     {{1, "/dev/serial/by-id/usb-Board_B2-if00"}}},
    {"a real UART holds its default number", Ports({}),
     {RealUart(0), Device("/dev/ttyUSB0", "A1", {kIdA}, {})}, {{1, kIdA}}},
    {"a UART whose number is mapped elsewhere gets no other", Ports({{1, "/dev/ttyUSB9"}}),
     {RealUart(0)}, {}},
    {"no UART at a default: that number is free", Ports({{1, "/dev/ttyACM7"}}),
     {RealUart(2), Device("/dev/ttyUSB0", "A1", {kIdA}, {}), Device("/dev/ttyUSB1", "C3", {"/c"}, {})},
     {{1, kIdA}, {3, "/c"}}},
    {"sixteen numbers taken: a new device gets none", Ports(AllSixteen()),
     {Device("/dev/ttyUSB0", "A1", {kIdA}, {})}, {}},
    {"the last free number goes to the first device in order", [] {
         auto paths = AllSixteen();
         paths.erase(16);
         return Ports(paths);
     }(),
     {Device("/dev/ttyACM0", "X", {"/x"}, {}), Device("/dev/ttyUSB0", "A1", {kIdA}, {})}, {{15, "/x"}}},
};

INSTANTIATE_TEST_SUITE_P(Rules, NewAssignments, testing::ValuesIn(kCases));

TEST(ResolveSlots, PathAndDeviceOfEachNumber)
{
    const std::vector<CSerialDevice> present = {RealUart(1), Device("/dev/ttyUSB0", "A1", {kIdA}, {})};
    const auto slots = devices::ResolveSlots(Ports({{3, kIdA}, {4, "/dev/gone"}}), present);
    // An unmapped number falls back to its ttyS node, one lower than the number. The device is an
    // index into present, or -1: COM2 finds /dev/ttyS1 at 0, COM3 finds the adapter at 1 through
    // its by-id link, and COM4 keeps its mapped path although nothing is there.
    const struct {
        int nCom;
        std::string path;
        bool bMapped;
        int nDevice;
    } kExpected[] = {
        {1, "/dev/ttyS0", false, -1}, {2, "/dev/ttyS1", false, 0}, {3, kIdA, true, 1},
        {4, "/dev/gone", true, -1},   {16, "/dev/ttyS15", false, -1},
    };
    for (const auto& e : kExpected) {
        const devices::CComSlot& slot = slots[std::size_t(e.nCom - 1)];
        EXPECT_EQ(slot.m_strPath, e.path) << "COM" << e.nCom;
        EXPECT_EQ(slot.m_bMapped, e.bMapped) << "COM" << e.nCom;
        EXPECT_EQ(slot.m_nDevice, e.nDevice) << "COM" << e.nCom;
    }
}

}  // namespace
