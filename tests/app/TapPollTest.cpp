// A MODBUS poll through the tap: the test writes the master's requests on side A, libmodbus
// answers as slave 1 on side B. The tap's log has each request as sent from A to B and each
// reply as received from B to A, every reply paired with its request and counted for slave 1.
#include "ModbusPeer.h"
#include "PtyPair.h"
#include "app/tap/TapFeed.h"
#include "polling/PollStats.h"
#include "serial/LineClock.h"

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using serial::ETapSide;

TEST(TapPoll, RequestsGoFromTheMasterSideAndEachReplyIsPaired)
{
    CPtyPair master;
    CPtyPair slaveLine;
    CPtyPair serverLine;
    CModbusServer server(serverLine.SlaveName(), {0x1234, 0xABCD});
    ASSERT_TRUE(server.IsServing());
    CCable cable(serverLine.Master(), slaveLine.Master());
    CSerialPort a([path = master.SlaveName()](int) { return path; });
    CSerialPort b([path = slaveLine.SlaveName()](int) { return path; });
    for (CSerialPort* port : {&a, &b}) port->m_nBaudRate = 115200;
    serial::CLineTap link(a, b);
    ASSERT_EQ(link.Open(), std::nullopt);
    tap::CTapFeed feed;
    feed.Feed().SetLine(frames::LineFormatOf(115200, 8, 0, 0), 0);

    constexpr int kPolls = 5;
    const Bytes request{0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0B};
    const Bytes reply{0x01, 0x03, 0x04, 0x12, 0x34, 0xAB, 0xCD, 0x00, 0x20};
    for (int i = 0; i < kPolls; ++i) {
        ASSERT_EQ(write(master.Master(), request.data(), request.size()), ssize_t(request.size()));
        ASSERT_EQ(master.PeerReceive(reply.size(), 2s), reply) << i;
        // Past the gap, so the next request is a frame of its own.
        std::this_thread::sleep_for(20ms);
        feed.Take(link);
        feed.Feed().Flush(serial::StampNow().monoNs);
    }

    const auto& frames = feed.Feed().Log().Frames();
    ASSERT_EQ(frames.size(), std::size_t(2 * kPolls));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const bool bRequest = i % 2 == 0;
        EXPECT_EQ(frames[i].bytes, bRequest ? request : reply) << i;
        EXPECT_EQ(frames[i].direction, bRequest ? linedata::EDirection::kSent : linedata::EDirection::kReceived);
        EXPECT_EQ(frames[i].path, bRequest ? linedata::EPath::kAtoB : linedata::EPath::kBtoA);
        const polling::CPair pair = feed.Feed().Poll().PairOf(frames[i].index);
        EXPECT_EQ(pair.mark, bRequest ? polling::EPairMark::kAnswered : polling::EPairMark::kReply) << i;
        EXPECT_EQ(pair.partner, bRequest ? frames[i].index + 1 : frames[i].index - 1);
    }
    const polling::CPollStats stats = feed.Feed().Poll().Stats();
    ASSERT_EQ(stats.slaves.size(), 1U);
    EXPECT_EQ(stats.slaves[0].slave, 1);
    EXPECT_EQ(stats.slaves[0].requests, std::uint64_t(kPolls));
    EXPECT_EQ(stats.slaves[0].validReplies, std::uint64_t(kPolls));
    EXPECT_EQ(stats.slaves[0].timeouts, 0U);
}

}  // namespace
