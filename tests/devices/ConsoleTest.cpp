/*
 * Checks how console devices are found and what being a console does to a device's COM number. The
 * first half feeds ConsoleNodes plain strings in the form of /proc/consoles and of the kernel
 * command line, so the result doesn't depend on the machine running the test. The second half
 * marks devices as consoles by hand and passes them through NewAssignments and ResolveSlots, first
 * with an empty ports section and then with a path entered in it.
 */
#include "devices/Console.h"
#include "devices/ComNumbers.h"

#include <gtest/gtest.h>

#include "TestDevice.h"

namespace {

using Nodes = std::vector<std::string>;

// The expected nodes are compared as a vector, so their order counts as well as their names.
struct CConsoleCase {
    const char* what;
    const char* consoles;
    const char* cmdline;
    Nodes expected;
};

// A name loses everything from its comma on and gains /dev/ unless it has it: ttyAMA0,115200n8
// gives /dev/ttyAMA0, while /dev/ttyS2 stays as it is.
const CConsoleCase kConsoleCases[] = {
    {"a UART in /proc/consoles", "ttyS0                -W- (EC Np a)    4:64\n", "", {"/dev/ttyS0"}},
    {"a virtual terminal and a UART", "tty0                 -WU (E  p  )    4:1\nttyS1                -W- (E   a)    4:65\n",
     "", {"/dev/tty0", "/dev/ttyS1"}},
    {"the command line alone, with the line settings cut off", "",
     "root=/dev/sda1 console=ttyAMA0,115200n8 quiet", {"/dev/ttyAMA0"}},
    {"named in both, listed once", "ttyS0 -W- (EC p a) 4:64\n", "console=ttyS0,115200", {"/dev/ttyS0"}},
    {"several consoles on the command line, a quoted and a /dev one", "",
     "console=tty0 console=\"ttyUSB0,9600\" console=/dev/ttyS2", {"/dev/tty0", "/dev/ttyUSB0", "/dev/ttyS2"}},
    {"after -- the words are for init", "", "panic=1 -- console=ttyS0", {}},
    {"an empty value and a look-alike key", "", "console= xconsole=ttyS3 netconsole=@/eth0", {}},
    {"nothing at all", "", "", {}},
};

TEST(ConsoleNodes, FromConsolesAndCommandLine)
{
    for (const CConsoleCase& c : kConsoleCases)
        EXPECT_EQ(devices::ConsoleNodes(c.consoles, c.cmdline), c.expected) << c.what;
}

// The console keeps the number a user wrote for it, but the rules give it none: neither its
// default UART number nor a free one for a console on a USB adapter.
TEST(ConsoleNumbers, OnlyAPathOfTheUsersGivesTheConsoleANumber)
{
    devices::CSerialDevice uart = Device("/dev/ttyS0");
    uart.m_nUartType = 4;
    uart.m_bConsole = true;
    devices::CSerialDevice usbConsole = Device("/dev/ttyUSB0", "A1", {"/dev/serial/by-id/usb-A1"});
    usbConsole.m_bConsole = true;
    const std::vector<devices::CSerialDevice> present = {uart, usbConsole};

    devices::CPortsSection ports;
    EXPECT_TRUE(devices::NewAssignments(ports, present).empty());
    auto slots = devices::ResolveSlots(ports, present);
    // The last argument is the device's position in present, and -1 means that no slot holds it.
    EXPECT_EQ(devices::ComOf(slots, present, 0), -1);
    EXPECT_EQ(devices::ComOf(slots, present, 1), -1);

    // The index is the COM number itself, without an offset: the path at 4 makes ComOf give 4.
    ports.m_paths[4] = "/dev/ttyS0";
    slots = devices::ResolveSlots(ports, present);
    EXPECT_EQ(devices::ComOf(slots, present, 0), 4);
}

}  // namespace
