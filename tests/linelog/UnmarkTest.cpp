// The driver's marking undone, whichever way the reads split it, and a frame built from the
// unmarked bytes judged by them.
#include "codec/CheckValue.h"
#include "linedata/Unmark.h"
#include "linelog/LineLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

using linedata::CMark;
using linedata::EMarkKind;
using Bytes = std::vector<std::uint8_t>;

// One byte as it came on the line.
struct LineByte {
    std::uint8_t value = 0;
    std::optional<EMarkKind> mark{};
};

constexpr LineByte Error(std::uint8_t value) { return {value, EMarkKind::kLineError}; }
constexpr LineByte Break() { return {0x00, EMarkKind::kBreak}; }

// What the tty layer hands over for these bytes with INPCK and PARMRK set.
Bytes DriverMarked(const std::vector<LineByte>& line)
{
    Bytes marked;
    for (const LineByte& byte : line) {
        if (byte.mark) {
            marked.insert(marked.end(), {0xFF, 0x00, byte.value});
        } else if (byte.value == 0xFF) {
            marked.insert(marked.end(), {0xFF, 0xFF});
        } else {
            marked.push_back(byte.value);
        }
    }
    return marked;
}

// The bytes that came, with a MODBUS CRC over them appended, and their marks.
struct Expected {
    Bytes bytes;
    std::vector<CMark> marks;
};

// The CRC covers the bytes after the last break, which ends the frame before them.
Expected WithCrc(std::vector<LineByte>& line)
{
    Expected expected;
    std::size_t frameStart = 0;
    for (const LineByte& byte : line) {
        if (byte.mark) expected.marks.push_back({std::uint32_t(expected.bytes.size()), *byte.mark});
        expected.bytes.push_back(byte.value);
        if (byte.mark == EMarkKind::kBreak) frameStart = expected.bytes.size();
    }
    // As the line carries it, low byte first: the value's high byte.
    const unsigned short crc =
        codec::CalcModbusCrc(expected.bytes.data() + frameStart, int(expected.bytes.size() - frameStart));
    for (const std::uint8_t byte : {std::uint8_t(crc >> 8), std::uint8_t(crc & 0xFF)}) {
        line.push_back({byte, {}});
        expected.bytes.push_back(byte);
    }
    return expected;
}

struct Case {
    const char* name;
    std::vector<LineByte> line;
};

const Case kCases[] = {
    {"plain", {{0x01}, {0x03}, {0x02}}},
    {"a real FF", {{0x01}, {0xFF}, {0x02}}},
    {"a run of FF", {{0xFF}, {0xFF}, {0xFF}, {0x00}, {0xFF}}},
    {"a line error", {{0x01}, Error(0x83), {0x02}}},
    {"a line error on FF", {Error(0xFF), Error(0x7F), {0x00}}},
    {"a break first", {Break(), {0x01}, {0x03}}},
    {"errors, FF and a break", {{0xFF}, Error(0x41), Break(), {0xFF}, Error(0xFF), {0x00}, {0xFF}}},
};

void Unmark(linedata::CUnmarker& unmarker, const Bytes& marked, std::size_t from, std::size_t to,
            linedata::CChunk& chunk)
{
    unmarker.Feed(marked.data() + from, to - from, chunk.bytes, chunk.marks);
}

TEST(Unmark, GivesTheBytesThatCameAndTheirMarksWhereverTheReadsSplit)
{
    for (const Case& c : kCases) {
        std::vector<LineByte> line = c.line;
        const Expected expected = WithCrc(line);
        const Bytes marked = DriverMarked(line);
        for (std::size_t split = 0; split <= marked.size(); ++split) {
            SCOPED_TRACE(std::string(c.name) + ", split at " + std::to_string(split));
            linedata::CUnmarker unmarker;
            linedata::CChunk first{linedata::EDirection::kReceived, {1, 1}, {1, 1}, {}};
            linedata::CChunk second{linedata::EDirection::kReceived, {2, 2}, {2, 2}, {}};
            Unmark(unmarker, marked, 0, split, first);
            Unmark(unmarker, marked, split, marked.size(), second);
            EXPECT_FALSE(unmarker.Pending());

            Bytes bytes = first.bytes;
            bytes.insert(bytes.end(), second.bytes.begin(), second.bytes.end());
            std::vector<CMark> marks = first.marks;
            for (const CMark& mark : second.marks)
                marks.push_back({std::uint32_t(mark.offset + first.bytes.size()), mark.kind});
            EXPECT_EQ(bytes, expected.bytes);
            EXPECT_EQ(marks, expected.marks);

            // A break ends its frame, so the CRC is judged on the frame after the last one.
            linelog::CLineLog log;
            log.SetRules({{1'000'000, linelog::EGapSource::kUser}, -1, 4096, linelog::EProtocol::kModbusRtu});
            log.Add(first);
            log.Add(second);
            log.Flush(1'000'000'000);
            ASSERT_FALSE(log.Frames().empty());
            const linelog::CFrame& last = log.Frames().back();
            EXPECT_EQ(last.verdict, linelog::EVerdict::kOk);
            const bool breakInLast = std::ranges::any_of(last.marks, [](const CMark& m) { return m.kind == EMarkKind::kBreak; });
            EXPECT_FALSE(breakInLast);
        }
    }
}

// The driver never sends an FF followed by anything but FF or 00; should one come, the FF and
// the byte after it are kept as they are.
TEST(Unmark, KeepsAStrayFfAndTheByteAfterIt)
{
    linedata::CUnmarker unmarker;
    Bytes bytes;
    std::vector<CMark> marks;
    const Bytes marked{0x41, 0xFF, 0x42, 0x43};
    unmarker.Feed(marked.data(), marked.size(), bytes, marks);
    EXPECT_EQ(bytes, (Bytes{0x41, 0xFF, 0x42, 0x43}));
    EXPECT_TRUE(marks.empty());
}

}  // namespace
