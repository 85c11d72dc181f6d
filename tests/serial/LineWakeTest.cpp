// The port's wake on a pty: it fires once for the first arrival after it was armed, for a
// hang-up whether armed or not, and its descriptor outlives the reader of each Open.
#include "PortOnPty.h"
#include "serial/SerialPort.h"

#include <poll.h>

#include <gtest/gtest.h>

namespace {

bool Readable(int fd, int timeoutMs)
{
    pollfd watched{fd, POLLIN, 0};
    return poll(&watched, 1, timeoutMs) == 1 && (watched.revents & POLLIN);
}

class LineWakeTest : public PortOnPty {};

TEST_F(LineWakeTest, ArrivalWakesOnceAfterArming)
{
    const int fd = m_port.WakeFd();
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(m_pty.PeerSend({'a'}));
    EXPECT_FALSE(Readable(fd, 100)) << "not armed";
    EXPECT_EQ(m_port.WaitingForRead(), 1u);

    m_port.ArmWake();
    ASSERT_TRUE(m_pty.PeerSend({'b'}));
    EXPECT_TRUE(Readable(fd, 2000));
    m_port.TakeWake();
    EXPECT_FALSE(Readable(fd, 0));
    ASSERT_TRUE(m_pty.PeerSend({'c'}));
    EXPECT_FALSE(Readable(fd, 100)) << "a wake is armed for one arrival";
    unsigned char got[4] = {};
    EXPECT_EQ(m_port.Read(got, sizeof got), 3u);
}

TEST_F(LineWakeTest, HangUpWakesUnarmedAndTheDescriptorStaysAcrossOpen)
{
    const int fd = m_port.WakeFd();
    m_pty.CloseMaster();
    ASSERT_TRUE(Readable(fd, 2000));
    EXPECT_TRUE(m_port.HasHungUp());
    m_port.TakeWake();

    CPtyPair other;
    CSerialPort port{other.DevicePaths()};
    const CPortsFound found([&port](const std::string&) { return &port; });
    const int otherFd = port.WakeFd();
    ASSERT_EQ(port.Open(), 1);
    ASSERT_EQ(port.Open(), 1);
    EXPECT_EQ(port.WakeFd(), otherFd);
    port.ArmWake();
    ASSERT_TRUE(other.PeerSend({'x'}));
    EXPECT_TRUE(Readable(otherFd, 2000));
}

}  // namespace
