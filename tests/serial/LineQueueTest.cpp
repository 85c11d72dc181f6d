// The port's Read and the line log each take the reader's chunks at their own pace, on a pty:
// a stream that nobody reads for a while is taken whole, Read that lags loses only what comes
// past its bound while the log gets every byte (unless Read is held to its queue: then the
// reader stops), and a log that lags stops the reader, so the bytes wait in the driver and
// none is lost. A port that nothing reads keeps its reads for the log alone.
#include "PortOnPty.h"
#include "serial/LineReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kQueueBytes = serial::CLineReader::kQueueBytes;

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class LineQueue : public PortOnPty {
protected:
    // Adds what the log has not taken to m_logged.
    void TakeIntoLog()
    {
        m_port.TakeLine([this](const linedata::CChunk& chunk) {
            m_logged.insert(m_logged.end(), chunk.bytes.begin(), chunk.bytes.end());
        });
    }

    // Reads all that waits, in large requests.
    void ReadAll()
    {
        Bytes buffer(kQueueBytes);
        while (const unsigned n = m_port.Read(buffer.data(), unsigned(buffer.size())))
            m_read.insert(m_read.end(), buffer.begin(), buffer.begin() + n);
    }

    // The peer writes `bytes` from a thread of its own, waiting while the line is full, and,
    // when `paced`, while the port has more than a few kilobytes waiting for Read, as a line
    // at a real rate would.
    void PeerWrites(const Bytes& bytes, bool paced)
    {
        m_peer = std::thread([this, &bytes, paced] {
            constexpr std::size_t kSlice = 4096;
            for (std::size_t done = 0; done < bytes.size();) {
                if (paced && m_port.WaitingForRead() > 8 * kSlice) {
                    std::this_thread::sleep_for(100us);
                    continue;
                }
                const std::size_t slice = std::min(kSlice, bytes.size() - done);
                const ssize_t n = write(m_pty.Master(), bytes.data() + done, slice);
                if (n <= 0) return;
                done += std::size_t(n);
            }
            m_bPeerDone = true;
        });
    }

    void TearDown() override
    {
        if (m_peer.joinable()) m_peer.join();
    }

    Bytes m_logged;
    Bytes m_read;
    std::thread m_peer;
    std::atomic<bool> m_bPeerDone{false};
};

// About 100 kB/s in slices, for longer than the pty can hold: a peer that may not block must
// never find the line full, though nobody reads until it is done.
TEST_F(LineQueue, StreamNobodyReadsIsKeptWhole)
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

// As a full driver would, a queue that nobody reads drops what comes once it holds its bound,
// and takes again once Read has made room; the log gets every byte all the same.
TEST_F(LineQueue, ReadThatLagsLosesOnlyWhatComesPastItsBound)
{
    const Bytes sent = BytePattern(3 * kQueueBytes);
    PeerWrites(sent, false);
    ASSERT_TRUE(WaitUntil([&] { TakeIntoLog(); return m_logged.size() == sent.size(); }, 10s));
    EXPECT_EQ(m_logged, sent);
    EXPECT_EQ(m_port.WaitingForRead(), kQueueBytes);
    EXPECT_EQ(m_port.DroppedForRead(), sent.size() - kQueueBytes);
    ReadAll();
    EXPECT_EQ(m_read, Bytes(sent.begin(), sent.begin() + kQueueBytes));

    const Bytes later = {'o', 'k'};
    ASSERT_TRUE(m_pty.PeerSend(later));
    m_read.clear();
    ReadAll();
    EXPECT_EQ(m_read, later);
    EXPECT_EQ(m_port.DroppedForRead(), sent.size() - kQueueBytes);
}

// Held for Read (a running view), a queue that nobody reads stops the reader once it holds its
// bound: the bytes wait in the driver and the peer is held back, and Read then gets every byte,
// however far ahead the peer was; the log too. Let go (a paused view), the reader goes on.
TEST_F(LineQueue, ReadHeldToItsQueueLosesNothing)
{
    m_port.HoldForRead(true);
    const Bytes sent = BytePattern(3 * kQueueBytes);
    PeerWrites(sent, false);
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(m_bPeerDone);
    EXPECT_EQ(m_port.DroppedForRead(), 0U);
    ASSERT_TRUE(WaitUntil([&] { TakeIntoLog(); ReadAll(); return m_read.size() == sent.size(); }, 10s));
    EXPECT_EQ(m_read, sent);
    TakeIntoLog();
    EXPECT_EQ(m_logged, sent);
    EXPECT_EQ(m_port.DroppedForRead(), 0U);

    m_peer.join();
    m_port.HoldForRead(false);
    m_logged.clear();
    PeerWrites(sent, false);
    ASSERT_TRUE(WaitUntil([&] { TakeIntoLog(); return m_logged.size() == sent.size(); }, 10s));
    EXPECT_EQ(m_port.DroppedForRead(), sent.size() - kQueueBytes);
}

// Read keeps up but nothing takes the log: once the log's chunks hold their bound the reader
// stops, the bytes wait in the driver and the peer is held back; when the log takes them, the
// reader goes on and both get every byte.
TEST_F(LineQueue, LogThatLagsStopsTheReaderAndNothingIsLost)
{
    const Bytes sent = BytePattern(serial::CLineReader::kUntakenBytes + 4 * kQueueBytes);
    PeerWrites(sent, true);
    for (auto grown = Clock::now(); Clock::now() - grown < 300ms;) {
        const std::size_t before = m_read.size();
        ReadAll();
        if (m_read.size() > before) grown = Clock::now();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_FALSE(m_bPeerDone);
    EXPECT_GT(m_pty.QueuedAtDevice(), 0);
    // The bound counts each chunk's record beside its bytes.
    EXPECT_GT(m_read.size(), serial::CLineReader::kUntakenBytes / 2);
    EXPECT_LT(m_read.size(), serial::CLineReader::kUntakenBytes);

    ASSERT_TRUE(WaitUntil([&] { TakeIntoLog(); ReadAll(); return m_logged.size() == sent.size(); }, 20s));
    EXPECT_EQ(m_logged, sent);
    EXPECT_EQ(m_read, sent);
    EXPECT_EQ(m_port.DroppedForRead(), 0U);
}

// A port that nothing will Read (the tap's) gives the log every byte, and keeps, holds and drops
// nothing for Read: even held for Read, a stream past Read's bound never stops the reader.
TEST_F(LineQueue, LogOnlyPortKeepsNothingForReadAndEverythingForTheLog)
{
    m_port.SetLogOnly(true);
    ASSERT_EQ(m_port.Open(), 1);
    m_port.HoldForRead(true);
    const Bytes sent = BytePattern(3 * kQueueBytes);
    PeerWrites(sent, false);
    ASSERT_TRUE(WaitUntil([&] { TakeIntoLog(); return m_logged.size() == sent.size(); }, 10s));
    EXPECT_EQ(m_logged, sent);
    ReadAll();
    EXPECT_TRUE(m_read.empty());
    EXPECT_EQ(m_port.WaitingForRead(), 0U);
    EXPECT_EQ(m_port.DroppedForRead(), 0U);
}

// The mode is the one the port opened with, until the next Open.
TEST_F(LineQueue, LogOnlyTakesHoldAtTheNextOpen)
{
    const Bytes sent = {'a', 'b', 'c'};
    const auto readAfterSend = [&] {
        m_read.clear();
        m_logged.clear();
        EXPECT_EQ(write(m_pty.Master(), sent.data(), sent.size()), ssize_t(sent.size()));
        EXPECT_TRUE(WaitUntil([&] { TakeIntoLog(); return m_logged == sent; }, 2s));
        ReadAll();
        return m_read;
    };
    m_port.SetLogOnly(true);
    EXPECT_EQ(readAfterSend(), sent);
    ASSERT_EQ(m_port.Open(), 1);
    EXPECT_EQ(readAfterSend(), Bytes());
    m_port.SetLogOnly(false);
    EXPECT_EQ(readAfterSend(), Bytes());
    ASSERT_EQ(m_port.Open(), 1);
    EXPECT_EQ(readAfterSend(), sent);
}

// Bytes that wait for Read must not keep the reader busy.
TEST_F(LineQueue, WaitingBytesTakeNoTime)
{
    ASSERT_TRUE(m_pty.PeerSend(BytePattern(100)));
    std::this_thread::sleep_for(100ms);
    const double before = CpuSeconds();
    std::this_thread::sleep_for(300ms);
    EXPECT_LT(CpuSeconds() - before, 0.03);
}

// What came before the hang-up is still read, and then nothing.
TEST_F(LineQueue, HangUpWhileBytesWaitEndsTheReader)
{
    ASSERT_TRUE(m_pty.PeerSend(BytePattern(100)));
    m_pty.CloseMaster();
    EXPECT_TRUE(WaitUntil([&] { return m_port.HasHungUp(); }, 2s));
    EXPECT_EQ(DrainPort(m_port, 101, 100ms), BytePattern(100));
}

}  // namespace
