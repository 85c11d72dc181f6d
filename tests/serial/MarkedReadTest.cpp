// A driver that marks line errors and breaks, and one that counts line faults, stood in for on
// a pty: Read gets the bytes that came, the line gets them with their marks, and the counts
// rise from the port's opening. The plain pty keeps no counts, and says so.
#include "LineStandIn.h"
#include "PortOnPty.h"
#include "linelog/LineLog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;
using linedata::CMark;
using linedata::EMarkKind;

class MarkedRead : public PortOnPty {
protected:
    void TearDown() override { LineStandIn().SetCounts(std::nullopt); }

    // Each of `reads` is what one read of the port's reader gets from the driver.
    void Deliver(const std::vector<Bytes>& reads)
    {
        struct stat st {};
        ASSERT_EQ(fstat(m_pty.Slave(), &st), 0);
        for (const Bytes& marked : reads) {
            LineStandIn().Script(st.st_rdev, marked);
            ASSERT_EQ(write(m_pty.Master(), "w", 1), 1);
            for (int i = 0; i < 300 && LineStandIn().Scripted() > 0; ++i) std::this_thread::sleep_for(10ms);
            ASSERT_EQ(LineStandIn().Scripted(), 0U);
        }
    }

    std::vector<linedata::CChunk> Line()
    {
        std::vector<linedata::CChunk> chunks;
        m_port.TakeLine([&](const linedata::CChunk& chunk) { chunks.push_back(chunk); });
        return chunks;
    }
};

// The marking split across reads as a driver may deliver it.
TEST_F(MarkedRead, ReadGetsTheBytesThatCameAndTheLineTheirMarks)
{
    Deliver({{0x41, 0xFF}, {0x00, 0x42, 0xFF, 0xFF, 0x43, 0xFF}, {0x00}, {0x00, 0x44, 0xFF}, {0xFF}});
    // A doubled FF is one byte waiting; a marking cut off by a read waits for its end, and a
    // read that held only the middle of one brings nothing.
    EXPECT_EQ(m_port.WaitingForRead(), 7U);
    EXPECT_EQ(DrainPort(m_port, 7, 1s), (Bytes{0x41, 0x42, 0xFF, 0x43, 0x00, 0x44, 0xFF}));

    const std::vector<linedata::CChunk> chunks = Line();
    ASSERT_EQ(chunks.size(), 4U);
    EXPECT_EQ(chunks[0].bytes, (std::vector<std::uint8_t>{0x41}));
    EXPECT_EQ(chunks[1].bytes, (std::vector<std::uint8_t>{0x42, 0xFF, 0x43}));
    EXPECT_EQ(chunks[1].marks, (std::vector<CMark>{{0, EMarkKind::kLineError}}));
    EXPECT_EQ(chunks[2].bytes, (std::vector<std::uint8_t>{0x00, 0x44}));
    EXPECT_EQ(chunks[2].marks, (std::vector<CMark>{{0, EMarkKind::kBreak}}));
    EXPECT_EQ(chunks[3].bytes, (std::vector<std::uint8_t>{0xFF}));
    EXPECT_TRUE(chunks[3].marks.empty());

    linelog::CLineLog log;
    log.SetRules({{1'000'000'000, linelog::EGapSource::kUser}, -1, 4096, linelog::EProtocol::kNone});
    for (const linedata::CChunk& chunk : chunks) log.Add(chunk);
    ASSERT_EQ(log.Frames().size(), 1U);
    EXPECT_EQ(log.Frames()[0].bytes, (std::vector<std::uint8_t>{0x41, 0x42, 0xFF, 0x43, 0x00}));
    EXPECT_EQ(log.Frames()[0].marks, (std::vector<CMark>{{1, EMarkKind::kLineError}, {4, EMarkKind::kBreak}}));
}

TEST_F(MarkedRead, CountsRiseFromTheOpening)
{
    serial_icounter_struct counts{};
    counts.frame = 5;
    counts.parity = 1;
    counts.overrun = 7;
    counts.brk = 2;
    LineStandIn().SetCounts(counts);
    ASSERT_EQ(m_port.Open(), 1);
    EXPECT_EQ(m_port.LineCounts(), serial::CLineCounts{});

    counts.frame += 3;
    counts.overrun += 1;
    counts.buf_overrun += 4;
    counts.brk += 1;
    LineStandIn().SetCounts(counts);
    EXPECT_EQ(m_port.LineCounts(), (serial::CLineCounts{3, 0, 1, 4, 1}));
    counts.parity += 2;
    LineStandIn().SetCounts(counts);
    EXPECT_EQ(m_port.LineCounts(), (serial::CLineCounts{3, 2, 1, 4, 1}));
}

TEST_F(MarkedRead, APtyKeepsNoCounts)
{
    EXPECT_FALSE(serial::ReadLineCounts(m_pty.Slave()));
    EXPECT_FALSE(m_port.LineCounts());
    m_port.Close();
    EXPECT_FALSE(m_port.LineCounts());
}

}  // namespace
