/*
 * Pins the exact text the CSV export gives for logged frames and overrun notes: columns, local
 * time, delta, quoting and line endings. The row tests share one set of frames whose monotonic and
 * wall stamps advance together, so the time column is checked against the wall clock and the delta
 * against the monotonic one. The row function takes the previous frame and the UTC offset from its
 * caller, whereas the whole-text function is given neither and works from the frames and the
 * process's time zone.
 */
#include "linelog/CsvExport.h"
#include "linelog/FrameText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

using namespace linelog;
using linedata::EDirection;

// 2026-12-22T10:28:20.123456789Z
constexpr std::int64_t kWallNs = 1'797'935'300'123'456'789;

CFrame MakeFrame(std::uint64_t index, EDirection direction, std::int64_t monoNs, std::int64_t wallNs,
                std::vector<std::uint8_t> bytes, ECheck check, EVerdict verdict)
{
    CFrame frame;
    frame.index = index;
    frame.direction = direction;
    frame.first = {monoNs, wallNs};
    frame.last = frame.first;
    frame.bytes = std::move(bytes);
    frame.check = check;
    frame.verdict = verdict;
    return frame;
}

// The starts lie 12'344'999 ns and then 100'000'001 ns apart, which print as 12.34 and 100.00. The
// last frame has no bytes and no check, so its row ends in empty fields.
const std::deque<CFrame> kFrames{
    MakeFrame(7, EDirection::kSent, 5'000'000'000, kWallNs, {0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A},
              ECheck::kModbusRtu, EVerdict::kOk),
    MakeFrame(8, EDirection::kReceived, 5'012'344'999, kWallNs + 12'344'999, {0x01, 0x83, 0x02, 0xC0, 0xF1},
              ECheck::kModbusRtu, EVerdict::kBad),
    MakeFrame(9, EDirection::kReceived, 5'112'345'000, kWallNs + 112'345'000, {}, ECheck::kNone, EVerdict::kNone),
};

CFrame Marked(CFrame frame, std::vector<linedata::CMark> marks)
{
    frame.marks = std::move(marks);
    return frame;
}

TEST(CsvExport, TheDirectionSaysTheTapsWayWhateverTheRole)
{
    struct CCase {
        linedata::EPath path;
        EDirection direction;
        const char* token;
    };
    // On a port the direction picks TX or RX; on the tap the path alone decides, so A to B gives
    // AB even for a received frame.
    for (const CCase& c : {CCase{linedata::EPath::kPort, EDirection::kSent, "TX"},
                           CCase{linedata::EPath::kPort, EDirection::kReceived, "RX"},
                           CCase{linedata::EPath::kAtoB, EDirection::kSent, "AB"},
                           CCase{linedata::EPath::kAtoB, EDirection::kReceived, "AB"},
                           CCase{linedata::EPath::kBtoA, EDirection::kSent, "BA"}}) {
        CFrame frame = MakeFrame(1, c.direction, 0, kWallNs, {0x05}, ECheck::kNone, EVerdict::kNone);
        frame.path = c.path;
        // The length 1 and the byte 05 after the token tie the match to the direction column.
        EXPECT_NE(CsvRow(frame, nullptr, 0).find(std::string(",") + c.token + ",1,05,"), std::string::npos)
            << c.token;
    }
}

TEST(CsvExport, RowsHoldEachFieldExactly)
{
    using linedata::EMarkKind;
    const CFrame marked = Marked(kFrames[1], {{0, EMarkKind::kLineError}, {3, EMarkKind::kBreak}});
    const std::string text = CsvHeader() + CsvRow(kFrames[0], nullptr, 3600) + CsvRow(marked, &kFrames[0], 3600) +
                             CsvRow(kFrames[2], &kFrames[1], 3600);
    EXPECT_EQ(text,
              "index,time,delta_ms,direction,length,bytes,check,verdict,line_errors\r\n"
              "7,2026-12-22T11:28:20.123+01:00,,TX,8,01 03 00 00 00 01 84 0A,modbus_rtu,ok,\r\n"
              "8,2026-12-22T11:28:20.135+01:00,12.34,RX,5,01 83 02 C0 F1,modbus_rtu,bad,0:error;3:break\r\n"
              "9,2026-12-22T11:28:20.235+01:00,100.00,RX,0,,,,\r\n");
}

TEST(CsvExport, TimeCarriesTheLocalOffset)
{
    struct Case {
        std::int64_t wallNs;
        int offset;
        const char* text;
    };
    // Milliseconds are cut, not rounded: rounding would carry .999999999 over into 29 February.
    // The last case lies before the epoch once its offset is applied, so the seconds are negative
    // there.
    const Case cases[] = {
        {kWallNs, 0, "2026-12-22T10:28:20.123+00:00"},
        {kWallNs, -5 * 3600 - 1800, "2026-12-22T04:58:20.123-05:30"},
        {kWallNs, 14 * 3600, "2026-12-23T00:28:20.123+14:00"},
        {951'782'399'999'999'999, 0, "2000-02-28T23:59:59.999+00:00"},
        {951'782'400'000'000'000, 0, "2000-02-29T00:00:00.000+00:00"},
        {0, -3600, "1969-12-31T23:00:00.000-01:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(IsoTime(c.wallNs, c.offset), c.text);
}

TEST(CsvExport, DeltaRoundsToTenMicroseconds)
{
    struct Case {
        std::int64_t ns;
        const char* text;
    };
    // Halves go away from zero: 5'000 ns is 0.005 ms and gives 0.01, and -15'000 ns gives -0.02.
    // 999.995 ms carries into a fourth digit.
    const Case cases[] = {
        {0, "0.00"}, {4'999, "0.00"}, {5'000, "0.01"}, {1'234'567, "1.23"},
        {999'995'000, "1000.00"}, {-15'000, "-0.02"},
    };
    CFrame previous;
    previous.first.monoNs = 1'000'000'000;
    for (const Case& c : cases) {
        CFrame frame;
        frame.first.monoNs = previous.first.monoNs + c.ns;
        EXPECT_EQ(DeltaMs(frame, &previous), c.text) << c.ns << " ns";
    }
}

TEST(CsvExport, ExtraColumnsFollowAndAreQuotedWhenNeeded)
{
    // Extra columns stand between verdict and line_errors. The second value holds both a quote and
    // a comma, so it is wrapped in quotes and its own quotes are doubled.
    const CCsvColumns extra{{"pair", "decoded"}, [](const CFrame& frame) {
                               return std::vector<std::string>{std::to_string(frame.index),
                                                               "read \"holding\", 1"};
                           }};
    const std::deque<CFrame> frames{Marked(kFrames[1], {{4, linedata::EMarkKind::kLineError}})};
    // CsvText takes no offset, so the expected +00:00 needs the process's zone to be UTC; tzset
    // makes the C library take up the changed variable.
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(CsvText(frames, extra),
              "index,time,delta_ms,direction,length,bytes,check,verdict,pair,decoded,line_errors\r\n"
              "8,2026-12-22T10:28:20.135+00:00,,RX,5,01 83 02 C0 F1,modbus_rtu,bad,8,"
              "\"read \"\"holding\"\", 1\",4:error\r\n");
}

// A note is a line of its own with as many fields as the header: no index, no time, the
// direction token overrun and the count of overrun events as its length.
TEST(CsvExport, ANoteIsALineOfItsOwnWithEveryColumn)
{
    // Nine header columns need 8 commas, and two extra columns make it 10. The 4, which places the
    // note among the frames, is not printed.
    EXPECT_EQ(CsvNoteRow({4, 3}), ",,,overrun,3,,,,\r\n");
    EXPECT_EQ(CsvNoteRow({4, 12}, 2), ",,,overrun,12,,,,,,\r\n");
}

}  // namespace
