#include "PtyPair.h"
#include "SettingsCalls.h"
#include "serial/CustomBaud.h"
#include "serial/SerialPort.h"

#include <dlfcn.h>
#include <termios.h>

#include <gtest/gtest.h>

// The C library sets a termios record without going through ioctl, so its call is taken too.
extern "C" int tcsetattr(int fd, int action, const termios* t) noexcept
{
    SettingsCalls().push_back({ESettingsCall::kTcsetattr, 0});
    using Set = int (*)(int, int, const termios*);
    static const auto real = reinterpret_cast<Set>(dlsym(RTLD_NEXT, "tcsetattr"));
    return real(fd, action, t);
}

namespace {

// A line that ran at some other speed between two settings calls would send or take
// garbage there: whatever the rate, Open changes the line's settings once.
TEST(SettingsCalls, OpenSetsTheLineInOneCall)
{
    struct CCase {
        int m_nBaudRate;
        CSettingsCall m_call;
    };
    const CCase cases[] = {
        {9600, {ESettingsCall::kTcsetattr, 0}},
        {250000, {ESettingsCall::kTermios2Ioctl, 250000}},
        {31250, {ESettingsCall::kTermios2Ioctl, 31250}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_nBaudRate);
        CPtyPair pty;
        ASSERT_TRUE(pty.IsValid());
        CSerialPort port(pty.DevicePaths());
        port.m_nBaudRate = c.m_nBaudRate;
        SettingsCalls().clear();
        ASSERT_EQ(port.Open(), 1);
        EXPECT_EQ(SettingsCalls(), std::vector<CSettingsCall>{c.m_call});
        EXPECT_EQ(serial::ReadBaudRate(pty.Master()), static_cast<unsigned>(c.m_nBaudRate));
    }
}

}  // namespace
