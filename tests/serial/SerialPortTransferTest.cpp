#include "PortOnPty.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class SerialPortTransfer : public PortOnPty {};

TEST_F(SerialPortTransfer, ReadTakesNoMoreThanRequestedOrQueued)
{
    const Bytes sent = BytePattern(300);
    ASSERT_TRUE(m_pty.PeerSend(sent));
    unsigned char buf[300] = {};
    EXPECT_EQ(m_port.Read(buf, 0), 0U);
    EXPECT_EQ(m_port.WaitingForRead(), 300U);  // a request of 0 takes nothing
    EXPECT_EQ(m_port.Read(buf, 255), 255U);
    EXPECT_EQ(m_port.Read(buf + 255, 255), 45U);
    EXPECT_EQ(m_port.Read(buf, 255), 0U);
    EXPECT_EQ(Bytes(buf, buf + 300), sent);
}

TEST_F(SerialPortTransfer, ReadOfAnEmptyQueueReturnsAtOnce)
{
    unsigned char buf[255];
    const auto start = Clock::now();
    for (int i = 0; i < 100; ++i) EXPECT_EQ(m_port.Read(buf, sizeof buf), 0U);
    EXPECT_LT(Clock::now() - start, 100ms);
}

TEST_F(SerialPortTransfer, BytesQueuedBeforeOpenAreNeverRead)
{
    ASSERT_TRUE(m_pty.PeerSend(BytePattern(100)));
    ASSERT_EQ(m_port.Open(), 1);
    EXPECT_EQ(m_pty.QueuedAtDevice(), 0);
    const Bytes fresh = {'n', 'e', 'w'};
    ASSERT_TRUE(m_pty.PeerSend(fresh));
    EXPECT_EQ(DrainPort(m_port, 200, 200ms), fresh);
}

// Every byte value, CR LF as a pair and XON/XOFF (not ticked) pass unchanged both ways.
TEST_F(SerialPortTransfer, EveryByteValuePassesBothWays)
{
    Bytes bytes = AllByteValues();
    const Bytes tricky = {'\r', '\n', '\n', '\r', 0x11, 0x13, 0x13, 0x11, 0x00, 0xFF};
    bytes.insert(bytes.end(), tricky.begin(), tricky.end());
    ASSERT_EQ(m_port.Write(bytes.data(), bytes.size()), 1);
    EXPECT_EQ(m_pty.PeerReceive(bytes.size() + 1, 300ms), bytes);
    ASSERT_TRUE(m_pty.PeerSend(bytes));
    EXPECT_EQ(DrainPort(m_port, bytes.size() + 1, 300ms), bytes);
}

// More than the pty holds: the write is handed over piece by piece as the peer reads.
TEST_F(SerialPortTransfer, LargeWriteIsHandedOverWhileThePeerReads)
{
    const Bytes sent = BytePattern(256 * 1024);
    Bytes received;
    std::thread peer([&] { received = m_pty.PeerReceive(sent.size(), 5s); });
    EXPECT_EQ(m_port.Write(sent.data(), sent.size()), 1);
    peer.join();
    EXPECT_EQ(received, sent);
}

TEST_F(SerialPortTransfer, WriteThatTheLineDoesNotTakeGivesUpAtTheBound)
{
    const Bytes sent = BytePattern(10);
    ASSERT_EQ(tcflow(m_pty.Slave(), TCOOFF), 0);
    const auto start = Clock::now();
    EXPECT_EQ(m_port.Write(sent.data(), sent.size()), 0);
    const auto took = Clock::now() - start;
    EXPECT_GE(took, 10010ms);
    EXPECT_LT(took, 11000ms);
    ASSERT_EQ(tcflow(m_pty.Slave(), TCOON), 0);
    // A stopped pty takes no byte at all, so this shows no trailing bytes only because none
    // were queued; HeldBytesOfAFailedWriteNeverTrailOut shows the discarding.
    EXPECT_TRUE(m_pty.PeerReceive(1, 100ms).empty());
    ASSERT_EQ(m_port.Write(sent.data(), sent.size()), 1);
    EXPECT_EQ(m_pty.PeerReceive(sent.size(), 1s), sent);
}

// Fills the device's output from a descriptor of the test's own until the pty takes no more.
void FillOutput(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    ASSERT_EQ(fcntl(fd, F_SETFL, flags | O_NONBLOCK), 0);
    const std::string filler(1024, 'A');
    for (int full = 0; full < 2;) {
        if (write(fd, filler.data(), filler.size()) > 0) {
            full = 0;
        } else {
            ASSERT_EQ(errno, EAGAIN);
            ++full;
            std::this_thread::sleep_for(50ms);  // the pty may still be moving bytes along
        }
    }
    ASSERT_EQ(fcntl(fd, F_SETFL, flags), 0);
}

// A pty whose peer stops reading holds written bytes in the driver (a few KiB in the peer's
// line discipline, the rest in the driver's buffers, which the output flush empties). A write
// that finds room for part of its bytes only fails at its bound; the part the driver took
// must not reach the peer afterwards.
TEST_F(SerialPortTransfer, HeldBytesOfAFailedWriteNeverTrailOut)
{
    FillOutput(m_pty.Slave());
    ASSERT_EQ(m_pty.PeerReceive(4000, 1s).size(), 4000U);  // room for about as much again
    std::this_thread::sleep_for(50ms);
    const Bytes held(6000, 'z');
    EXPECT_EQ(m_port.Write(held.data(), held.size()), 0);
    const Bytes after = m_pty.PeerReceive(1 << 20, 500ms);
    EXPECT_FALSE(after.empty());  // what the peer's side had taken in before stays
    EXPECT_EQ(std::ranges::count(after, 'z'), 0);
}

TEST(SerialPortHangUp, HungUpDeviceFailsAtOnceAndWorksAgainWhenBack)
{
    auto pty = std::make_unique<CPtyPair>();
    ASSERT_TRUE(pty->IsValid());
    std::string path = pty->SlaveName();
    CSerialPort port([&path](int) { return path; });
    ASSERT_EQ(port.Open(), 1);
    const CPortsFound found([&port](const std::string&) { return &port; });
    ASSERT_TRUE(pty->PeerSend({'l', 'a', 's', 't'}));
    pty->CloseMaster();
    // What came before the hang-up was received.
    EXPECT_EQ(DrainPort(port, 5, 100ms), (Bytes{'l', 'a', 's', 't'}));

    unsigned char buf[255];
    const auto start = Clock::now();
    for (int i = 0; i < 100; ++i) EXPECT_EQ(port.Read(buf, sizeof buf), 0U);
    EXPECT_EQ(port.Write("x", 1), 0);
    EXPECT_EQ(port.Write(buf, sizeof buf), 0);
    EXPECT_LT(Clock::now() - start, 200ms);

    pty = std::make_unique<CPtyPair>();  // the device is back, here under a new name
    ASSERT_TRUE(pty->IsValid());
    path = pty->SlaveName();
    ASSERT_EQ(port.Open(), 1);
    ASSERT_EQ(port.Write("ok", 2), 1);
    EXPECT_EQ(pty->PeerReceive(2, 1s), (Bytes{'o', 'k'}));
}

TEST_F(SerialPortTransfer, HangUpEndsAWriteThatWaitsForTheLine)
{
    ASSERT_EQ(tcflow(m_pty.Slave(), TCOOFF), 0);
    std::thread peer([&] {
        std::this_thread::sleep_for(200ms);
        m_pty.CloseMaster();
    });
    const auto start = Clock::now();
    EXPECT_EQ(m_port.Write("x", 1), 0);
    EXPECT_LT(Clock::now() - start, 1s);
    peer.join();
}

TEST_F(SerialPortTransfer, WriteOfNothingSucceeds)
{
    EXPECT_EQ(m_port.Write(nullptr, 0), 1);
    EXPECT_TRUE(m_pty.PeerReceive(1, 50ms).empty());
}

}  // namespace
