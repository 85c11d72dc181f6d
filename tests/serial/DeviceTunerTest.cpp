// The device settings of an open port against a driver that has them (the ioctl stand-in): the
// user's choice taken at the open, changed while open, and the driver's values back at the close.
#include "DriverStandIn.h"
#include "PtyPair.h"
#include "serial/AdapterLatency.h"
#include "serial/SerialPort.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kOtherFlags = ASYNC_SKIP_TEST | ASYNC_SPD_HI;
const serial::CRs485 kWanted{true, false, true, 2, 3, true};

class DeviceTuner : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_pty.IsValid());
        m_driver = {};
        m_driver.m_serial.flags = kOtherFlags;
        m_driver.m_rs485.flags = SER_RS485_RTS_ON_SEND | SER_RS485_TERMINATE_BUS;
        m_driver.m_rs485.delay_rts_after_send = 7;
        DriverStandIn() = m_driver;
    }

    CPtyPair m_pty;
    CDriverStandIn m_driver;
};

TEST_F(DeviceTuner, ChoiceTakenAtOpenAndDriverValuesBackAtClose)
{
    CSerialPort port(m_pty.DevicePaths());
    std::string asked;
    port.Tuner().SetChoices([&](const std::string& path) {
        asked = path;
        return serial::CDeviceTuning{true, kWanted};
    });
    ASSERT_EQ(port.Open(), 1);
    EXPECT_EQ(asked, m_pty.SlaveName());
    EXPECT_EQ(DriverStandIn().m_serial.flags, kOtherFlags | ASYNC_LOW_LATENCY);
    // Bus termination is not this program's to set: it stays as the driver had it.
    EXPECT_EQ(DriverStandIn().m_rs485.flags & SER_RS485_TERMINATE_BUS, __u32(SER_RS485_TERMINATE_BUS));
    const serial::CDriverFeatures features = port.Tuner().Read();
    EXPECT_EQ(features.m_lowLatency, true);
    EXPECT_EQ(features.m_rs485, kWanted);

    port.Close();
    EXPECT_EQ(DriverStandIn().m_serial.flags, kOtherFlags);
    EXPECT_EQ(serial::Rs485Of(DriverStandIn().m_rs485), serial::Rs485Of(m_driver.m_rs485));
    EXPECT_EQ(DriverStandIn().m_rs485.flags, m_driver.m_rs485.flags);
}

// No choice kept: the open sets nothing and the close has nothing to put back.
TEST_F(DeviceTuner, NoChoiceLeavesTheDriverAlone)
{
    CSerialPort port(m_pty.DevicePaths());
    ASSERT_EQ(port.Open(), 1);
    port.Close();
    EXPECT_EQ(DriverStandIn().m_nSerialSets, 0);
    EXPECT_EQ(DriverStandIn().m_nRs485Sets, 0);
}

// A change while open lasts until the close, which puts back the values found before the first
// change, not those of the change before.
TEST_F(DeviceTuner, ChangesWhileOpenAreUndoneToTheFirstValues)
{
    CSerialPort port(m_pty.DevicePaths());
    ASSERT_EQ(port.Open(), 1);
    for (bool bOn : {true, false, true}) {
        const serial::CTuneResult result = port.Tuner().Apply({bOn, serial::CRs485{bOn, true, false, 1, 1, false}});
        EXPECT_EQ(result.m_nLowLatencyError, 0);
        EXPECT_EQ(result.m_nRs485Error, 0);
        EXPECT_EQ(port.Tuner().Read().m_lowLatency, bOn);
    }
    port.Close();
    EXPECT_EQ(DriverStandIn().m_serial.flags, kOtherFlags);
    EXPECT_EQ(DriverStandIn().m_rs485.flags, m_driver.m_rs485.flags);
    EXPECT_EQ(DriverStandIn().m_rs485.delay_rts_after_send, 7U);
}

// A driver that refuses (as one that wants root for RS-485 does): the refusal comes back with its
// errno, the port opens all the same and the driver keeps its values.
TEST_F(DeviceTuner, RefusalIsReportedAndTheOpenGoesOn)
{
    DriverStandIn().m_nRefusal = EPERM;
    CSerialPort port(m_pty.DevicePaths());
    ASSERT_EQ(port.Open(), 1);
    const serial::CTuneResult result = port.Tuner().Apply({true, kWanted});
    EXPECT_EQ(result.m_nLowLatencyError, EPERM);
    EXPECT_EQ(result.m_nRs485Error, EPERM);
    EXPECT_EQ(port.Tuner().Read().m_lowLatency, false);
    port.Close();
    EXPECT_EQ(DriverStandIn().m_serial.flags, kOtherFlags);
    EXPECT_EQ(DriverStandIn().m_rs485.flags, m_driver.m_rs485.flags);
}

// An adapter with a latency timer in sysfs: low latency brings it to 1 ms, the close back to 16.
TEST_F(DeviceTuner, LowLatencySetsTheAdapterTimerAndPutsItBack)
{
    const fs::path root = fs::path(testing::TempDir()) / ("device-tuner-sys." + std::to_string(getpid()));
    fs::remove_all(root);
    const fs::path file = root / "class/tty" / fs::path(m_pty.SlaveName()).filename() / "device/latency_timer";
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "16\n";

    serial::CDeviceTuner tuner(root.string());
    tuner.SetChoices([](const std::string&) { return serial::CDeviceTuning{true, {}}; });
    const serial::CTuneResult result = tuner.Take(m_pty.Slave(), m_pty.SlaveName());
    EXPECT_FALSE(result.m_bTimerRefused);
    EXPECT_EQ(serial::ReadLatencyTimerMs(file.string()), 1);
    EXPECT_EQ(tuner.Read().m_nTimerMs, 1);
    tuner.Release(true);
    EXPECT_EQ(serial::ReadLatencyTimerMs(file.string()), 16);
    fs::remove_all(root);
}

}  // namespace
