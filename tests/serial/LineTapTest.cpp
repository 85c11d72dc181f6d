// The two-port tap on two pty pairs, a peer at the far end of each: what one peer writes, the
// other receives, both ways at once, whole and in order; a side lost stops forwarding and a
// side back resumes it; a side that stops reading fills the bounded queue and the rest is
// counted as lost, never dropped unseen.
#include "PtyPair.h"
#include "serial/LineTap.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;
using serial::ETapSide;

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

Bytes Repeated(const Bytes& bytes, int times)
{
    Bytes all;
    for (int i = 0; i < times; ++i) all.insert(all.end(), bytes.begin(), bytes.end());
    return all;
}

class LineTapTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_ptyA->IsValid() && m_ptyB->IsValid());
        m_pathB = m_ptyB->SlaveName();
        for (CSerialPort* port : {&m_a, &m_b}) port->m_nBaudRate = 115200;
        ASSERT_EQ(m_tap.Open(), std::nullopt);
        ASSERT_TRUE(m_tap.IsForwarding());
    }

    // Side B's device is now the slave of `pty`, as a replugged adapter under the same name.
    void ReplugB(std::unique_ptr<CPtyPair> pty)
    {
        m_ptyB = std::move(pty);
        m_pathB = m_ptyB->SlaveName();
    }

    std::unique_ptr<CPtyPair> m_ptyA = std::make_unique<CPtyPair>();
    std::unique_ptr<CPtyPair> m_ptyB = std::make_unique<CPtyPair>();
    std::string m_pathB;
    CSerialPort m_a{[path = m_ptyA->SlaveName()](int) { return path; }};
    CSerialPort m_b{[this](int) { return m_pathB; }};
    serial::CLineTap m_tap{m_a, m_b};
};

TEST_F(LineTapTest, EveryByteValueCrossesBothWaysAtOnceInOrder)
{
    const Bytes ab = Repeated(AllByteValues(), 64);
    Bytes ba = ab;
    std::reverse(ba.begin(), ba.end());
    Bytes gotAtB;
    Bytes gotAtA;
    std::thread readerB([&] { gotAtB = m_ptyB->PeerReceive(ab.size(), 10s); });
    std::thread readerA([&] { gotAtA = m_ptyA->PeerReceive(ba.size(), 10s); });
    std::thread writerA([&] { ASSERT_EQ(write(m_ptyA->Master(), ab.data(), ab.size()), ssize_t(ab.size())); });
    std::thread writerB([&] { ASSERT_EQ(write(m_ptyB->Master(), ba.data(), ba.size()), ssize_t(ba.size())); });
    for (std::thread* t : {&writerA, &writerB, &readerA, &readerB}) t->join();
    EXPECT_EQ(gotAtB, ab);
    EXPECT_EQ(gotAtA, ba);
    for (const ETapSide from : {ETapSide::kA, ETapSide::kB}) {
        // The count follows the write, which the peer may see first.
        EXPECT_TRUE(WaitUntil([&] { return m_tap.Forward(from).Forwarded() == ab.size(); }));
        EXPECT_EQ(m_tap.Forward(from).Lost(), 0U);
    }

    // The log sees both directions, each read once, in the order the bytes were read.
    Bytes loggedA;
    Bytes loggedB;
    std::int64_t lastMono = 0;
    m_tap.TakeLine([&](ETapSide from, const linedata::CChunk& chunk) {
        EXPECT_GE(chunk.first.monoNs, lastMono);
        lastMono = chunk.first.monoNs;
        Bytes& logged = from == ETapSide::kA ? loggedA : loggedB;
        logged.insert(logged.end(), chunk.bytes.begin(), chunk.bytes.end());
    });
    EXPECT_EQ(loggedA, ab);
    EXPECT_EQ(loggedB, ba);
}

TEST_F(LineTapTest, ALostSideStopsBothWaysUntilItIsBack)
{
    m_ptyB->CloseMaster();
    ASSERT_TRUE(WaitUntil([&] { return m_b.HasHungUp(); }));
    m_tap.Watch();
    EXPECT_FALSE(m_tap.IsUp(ETapSide::kB));
    EXPECT_FALSE(m_tap.IsForwarding());

    // What A reads meanwhile is logged and counted as lost, not held for later.
    const Bytes whileLost = AllByteValues();
    ASSERT_EQ(write(m_ptyA->Master(), whileLost.data(), whileLost.size()), ssize_t(whileLost.size()));
    ASSERT_TRUE(WaitUntil([&] { return m_tap.Forward(ETapSide::kA).Lost() == whileLost.size(); }));

    ReplugB(std::make_unique<CPtyPair>());
    m_tap.Watch();
    ASSERT_TRUE(m_tap.IsForwarding());
    const Bytes ab{0x01, 0x03, 0x00, 0x00};
    const Bytes ba{0x01, 0x83, 0x02};
    ASSERT_EQ(write(m_ptyA->Master(), ab.data(), ab.size()), ssize_t(ab.size()));
    EXPECT_EQ(m_ptyB->PeerReceive(ab.size(), 2s), ab);
    ASSERT_EQ(write(m_ptyB->Master(), ba.data(), ba.size()), ssize_t(ba.size()));
    EXPECT_EQ(m_ptyA->PeerReceive(ba.size(), 2s), ba);
    EXPECT_EQ(m_tap.Forward(ETapSide::kA).Lost(), whileLost.size());
}

TEST_F(LineTapTest, ASideThatStopsReadingFillsTheQueueAndTheRestIsCountedLost)
{
    // B's peer reads nothing: its driver fills, then the queue, then bytes are lost.
    const Bytes sent = BytePattern(4 * serial::CLineForward::kQueueBytes);
    std::thread writer([&] { ASSERT_EQ(write(m_ptyA->Master(), sent.data(), sent.size()), ssize_t(sent.size())); });
    const serial::CLineForward& ab = m_tap.Forward(ETapSide::kA);
    ASSERT_TRUE(WaitUntil([&] { return ab.Forwarded() + ab.Queued() + ab.Lost() == sent.size(); }));
    writer.join();
    EXPECT_EQ(ab.Queued(), serial::CLineForward::kQueueBytes);
    EXPECT_GT(ab.Lost(), 0U);

    // Once B reads again, the queue drains: B gets every byte not counted lost, in order (the
    // driver may have taken more while the queue was full, so a loss need not be at the end).
    const std::size_t kept = sent.size() - ab.Lost();
    const Bytes got = m_ptyB->PeerReceive(kept, 5s);
    EXPECT_EQ(got.size(), kept);
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + 4096, sent.begin()));
    bool inOrder = true;
    for (auto next = sent.begin(); const unsigned char byte : got) {
        next = std::find(next, sent.end(), byte);
        if (next == sent.end()) {
            inOrder = false;
            break;
        }
        ++next;
    }
    EXPECT_TRUE(inOrder);
    EXPECT_TRUE(WaitUntil([&] { return ab.Queued() == 0; }));
    EXPECT_EQ(ab.Forwarded(), kept);
}

// A break read on one side goes as a break on the other, at its place among the bytes, in
// place of the 00 byte that stands for it; where the side cannot send one, it is counted lost.
TEST(LineForwardBreak, GoesAtItsPlaceOrIsCountedLost)
{
    for (const bool bCanSend : {true, false}) {
        CPtyPair pty;
        ASSERT_TRUE(pty.IsValid());
        std::mutex mutex;
        std::vector<int> seen;  // what the peer got, -1 for a break
        const auto takeBytes = [&] {
            for (const unsigned char byte : pty.PeerReceive(64, 50ms)) seen.push_back(byte);
        };
        serial::CLineForward forward([&](int) {
            const std::lock_guard lock(mutex);
            takeBytes();
            if (bCanSend) seen.push_back(-1);
            return bCanSend;
        });
        forward.Attach(pty.Slave());
        const Bytes bytes{0x11, 0x22, 0x00, 0x33, 0x44};
        forward.Forward(bytes.data(), bytes.size(), {2});
        ASSERT_TRUE(WaitUntil([&] { return forward.Forwarded() == 4; }));
        const std::lock_guard lock(mutex);
        takeBytes();
        forward.Attach(-1);
        EXPECT_EQ(seen, bCanSend ? (std::vector<int>{0x11, 0x22, -1, 0x33, 0x44}) : (std::vector<int>{0x11, 0x22, 0x33, 0x44}));
        EXPECT_EQ(forward.Lost(), bCanSend ? 0U : 1U);
    }
}

}  // namespace
