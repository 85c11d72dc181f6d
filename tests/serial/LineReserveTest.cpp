// The port with its line not recorded, on a pty: a few bytes wait in the driver until Read asks,
// while a stream that nobody reads for a while is taken into the reader's queue before the pty
// would refuse its peer, and Read hands everything over in order.
#include "PortOnPty.h"
#include "serial/ReserveLook.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class LineReserve : public PortOnPty {};

// About 100 kB/s in slices, for longer than the pty can hold: a peer that may not block must
// never find the line full, though nobody reads until it is done.
TEST_F(LineReserve, StreamNobodyReadsIsKeptWhole)
{
    constexpr std::size_t kSlice = 1024;
    const Bytes sent = BytePattern(30 * kSlice);
    const int master = m_pty.Master();
    ASSERT_EQ(fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK), 0);
    for (std::size_t done = 0; done < sent.size(); done += kSlice) {
        const ssize_t n = write(master, sent.data() + done, kSlice);
        ASSERT_EQ(n, ssize_t(kSlice)) << "the line refused the peer after " << done << " bytes";
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(DrainPort(m_port, sent.size(), 5s), sent);
}

TEST_F(LineReserve, FewBytesWaitInTheDriver)
{
    ASSERT_TRUE(m_pty.PeerSend(BytePattern(500)));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(m_pty.QueuedAtDevice(), 500);
    EXPECT_EQ(DrainPort(m_port, 501, 300ms), BytePattern(500));
}

// One request takes what the reader queued and then what still waits in the driver.
TEST_F(LineReserve, ReadTakesTheQueueThenTheDriverInOneCall)
{
    const Bytes all = BytePattern(3500);
    ASSERT_EQ(write(m_pty.Master(), all.data(), 3000), 3000);
    std::this_thread::sleep_for(100ms);
    // At least the level went to the reader's queue; the rest may have come after the look.
    ASSERT_LE(m_pty.QueuedAtDevice(), 3000 - int(serial::kReserveBytes));
    ASSERT_TRUE(m_pty.PeerSend(Bytes(all.begin() + 3000, all.end())));
    Bytes got(4000);
    got.resize(m_port.Read(got.data(), unsigned(got.size())));
    EXPECT_EQ(got, all);
    EXPECT_EQ(m_pty.QueuedAtDevice(), 0);
}

// Bytes below the level that nobody takes must not keep the reader busy.
TEST_F(LineReserve, WaitingBytesTakeNoTime)
{
    ASSERT_TRUE(m_pty.PeerSend(BytePattern(100)));
    std::this_thread::sleep_for(100ms);
    const double before = CpuSeconds();
    std::this_thread::sleep_for(300ms);
    EXPECT_LT(CpuSeconds() - before, 0.03);
}

TEST_F(LineReserve, HangUpWhileBytesWaitEndsTheReader)
{
    ASSERT_TRUE(m_pty.PeerSend(BytePattern(100)));
    std::this_thread::sleep_for(20ms);
    m_pty.CloseMaster();
    EXPECT_TRUE(WaitUntil([&] { return m_port.HasHungUp(); }, 2s));
}

}  // namespace
