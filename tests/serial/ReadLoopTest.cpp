// Two ports whose reads one thread serves, on two pty pairs: each gets its own bytes; one whose
// peer hangs up, or that closes and opens again and again, leaves the other reading every byte.
#include "PtyPair.h"
#include "serial/ReadLoop.h"
#include "serial/SerialPort.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace std::chrono_literals;

class SharedReadLoop : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_loop && m_pty1.IsValid() && m_pty2.IsValid());
        for (CSerialPort* port : {&m_port1, &m_port2}) {
            port->m_nBaudRate = 115200;
            port->SetReadLoop(m_loop);
            ASSERT_EQ(port->Open(), 1);
        }
    }

    std::shared_ptr<serial::CReadLoop> m_loop = serial::CReadLoop::Start();
    CPtyPair m_pty1;
    CPtyPair m_pty2;
    CSerialPort m_port1{m_pty1.DevicePaths()};
    CSerialPort m_port2{m_pty2.DevicePaths()};
};

TEST_F(SharedReadLoop, EachPortGetsItsOwnBytesAndOutlivesTheOtherHangingUp)
{
    const Bytes one = BytePattern(3000);
    const Bytes two = AllByteValues();
    ASSERT_EQ(write(m_pty1.Master(), one.data(), one.size()), ssize_t(one.size()));
    ASSERT_EQ(write(m_pty2.Master(), two.data(), two.size()), ssize_t(two.size()));
    EXPECT_EQ(DrainPort(m_port1, one.size(), 2s), one);
    EXPECT_EQ(DrainPort(m_port2, two.size(), 2s), two);

    m_pty1.CloseMaster();
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (!m_port1.HasHungUp() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(m_port1.HasHungUp());
    EXPECT_FALSE(m_port2.HasHungUp());
    ASSERT_EQ(write(m_pty2.Master(), two.data(), two.size()), ssize_t(two.size()));
    EXPECT_EQ(DrainPort(m_port2, two.size(), 2s), two);
}

// A port that leaves the loop while it serves the other must never be served after it went.
TEST_F(SharedReadLoop, APortComingAndGoingLeavesTheOtherReadingEveryByte)
{
    const Bytes sent = BytePattern(1'000'000);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (std::size_t at = 0; at < sent.size(); at += 1000) {
            if (write(m_pty2.Master(), sent.data() + at, 1000) != 1000) break;
            std::this_thread::sleep_for(100us);
        }
        done = true;
    });
    const Bytes ping = {'p'};
    Bytes got;
    const auto readTwo = [&] {
        unsigned char buffer[4096];
        while (const unsigned n = m_port2.Read(buffer, sizeof buffer)) got.insert(got.end(), buffer, buffer + n);
    };
    while (!done) {
        ASSERT_EQ(m_port1.Open(), 1);
        ASSERT_EQ(write(m_pty1.Master(), ping.data(), ping.size()), 1);
        EXPECT_EQ(DrainPort(m_port1, 1, 2s), ping);
        m_port1.Close();
        readTwo();
    }
    writer.join();
    const Bytes rest = DrainPort(m_port2, sent.size() - got.size(), 5s);
    got.insert(got.end(), rest.begin(), rest.end());
    EXPECT_EQ(got, sent);
    EXPECT_EQ(m_port2.DroppedForRead(), 0U);
}

}  // namespace
