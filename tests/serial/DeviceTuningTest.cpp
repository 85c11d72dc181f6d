// The device settings on a plain pty, whose driver has neither low latency nor RS-485: every
// call says ENOTTY and the port opens and carries bytes as without them.
#include "PortOnPty.h"
#include "serial/DeviceTuning.h"

#include <cerrno>

namespace {

TEST(DeviceTuningOnPty, EveryFeatureSaysEnottyAndNothingFails)
{
    CPtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    CSerialPort port(pty.DevicePaths());
    port.Tuner().SetChoices([](const std::string&) { return serial::CDeviceTuning{true, serial::CRs485{true}}; });
    ASSERT_EQ(port.Open(), 1);
    const serial::CDriverFeatures features = port.Tuner().Read();
    EXPECT_EQ(features.m_nLowLatencyError, ENOTTY);
    EXPECT_EQ(features.m_nRs485Error, ENOTTY);
    EXPECT_FALSE(features.m_lowLatency);
    EXPECT_FALSE(features.m_rs485);
    const serial::CTuneResult result = port.Tuner().Apply({false, serial::CRs485{}});
    EXPECT_EQ(result.m_nLowLatencyError, ENOTTY);
    EXPECT_EQ(result.m_nRs485Error, ENOTTY);
    const unsigned char byte = 0x5A;
    EXPECT_EQ(port.Write(&byte, 1), 1);
    EXPECT_EQ(pty.PeerReceive(1, std::chrono::milliseconds(1000)), Bytes{0x5A});
    port.Close();
}

// The flags and fields the program does not set stay as the driver has them.
TEST(DeviceTuningRecords, KeepTheDriversOwnFlags)
{
    serial_rs485 driver{};
    driver.flags = SER_RS485_ENABLED | SER_RS485_TERMINATE_BUS | SER_RS485_ADDRB;
    driver.addr_recv = 0x11;
    const serial_rs485 off = serial::Rs485Record(serial::CRs485{false, false, false, 0, 0, false}, driver);
    EXPECT_EQ(off.flags, __u32(SER_RS485_TERMINATE_BUS | SER_RS485_ADDRB));
    EXPECT_EQ(off.addr_recv, 0x11);
    const serial::CRs485 wanted{true, true, false, 5, 6, true};
    EXPECT_EQ(serial::Rs485Of(serial::Rs485Record(wanted, driver)), wanted);

    EXPECT_EQ(serial::WithLowLatency(ASYNC_SKIP_TEST, true), ASYNC_SKIP_TEST | ASYNC_LOW_LATENCY);
    EXPECT_EQ(serial::WithLowLatency(ASYNC_SKIP_TEST | ASYNC_LOW_LATENCY, false), ASYNC_SKIP_TEST);
}

}  // namespace
