/*
 * Checks how the end of a scanned device's reply is found in the bytes received so far.
 * ReplyLength is tested first, on bytes that begin with the reply; FindReply then has to tell the
 * reply from the line's echo of the request, and to report where it starts, how long it is, when
 * it ended and what was learnt of the echo. Time is given as data through SilentFor, so no test
 * waits, and an empty result means that the reply is not there yet.
 */
#include "polling/ScanReplyEnd.h"

#include <gtest/gtest.h>

#include "LogFrames.h"
#include "ScanEntries.h"

namespace polling {
namespace {

using logtest::Bytes;
using logtest::kMs;
using scantest::Entry;

constexpr std::int64_t kGapNs = 4 * kMs;
// The last byte came at 100 ms.
constexpr std::int64_t kLastNs = 100 * kMs;

CLineSilence SilentFor(std::int64_t ns)
{
    // The last byte's time, the present time and the gap, in that order. The last byte stays at
    // 100 ms and only the present moves: SilentFor(kGapNs) stands at 104 ms.
    return {kLastNs, kLastNs + ns, kGapNs};
}

struct EndCase {
    const char* name;
    CScanEntry entry;
    Bytes received;
    std::int64_t silentNs;
    // None while the reply is not whole, however many bytes have come.
    std::optional<std::size_t> length;
};

// A reply is whole once its last byte is in, and not a byte before; bytes after it are left.
// Raw text says nothing of its length: it is whole once the line has been silent for the gap.
TEST(ScanReplyEnd, TheReplyEndsWhereItsProtocolSays)
{
    const CScanEntry modbus = Entry(EScanProtocol::kModbusRtu);
    const CScanEntry raw = Entry(EScanProtocol::kRawText);
    const Bytes read = logtest::WithCrc({0x01, 0x03, 0x04, 0x00, 0x15, 0x03, 0x29});
    Bytes readAndMore = read;
    readAndMore.push_back(0x01);
    // Modbus lengths follow from the reply's own bytes: a read with byte count 4 takes 3 + 4 + 2 =
    // 9, an exception 3 + 2 = 5. Host link ends at its CR. For both, a full gap of silence does
    // not make a short reply whole; for raw text the gap decides, and one nanosecond less is too
    // early, but silence with no bytes is no reply.
    const EndCase cases[] = {
        {"nothing yet", modbus, {}, 0, std::nullopt},
        {"slave alone", modbus, {0x01}, 0, std::nullopt},
        {"read short of its CRC", modbus, Bytes(read.begin(), read.end() - 1), kGapNs, std::nullopt},
        {"read whole", modbus, read, 0, read.size()},
        {"read and what follows", modbus, readAndMore, 0, read.size()},
        {"exception", modbus, logtest::WithCrc({0x01, 0x83, 0x02}), 0, 5},
        {"exception short", modbus, {0x01, 0x83, 0x02, 0xC0}, 0, std::nullopt},
        {"write echo", Entry(EScanProtocol::kModbusRtu, 0x06), logtest::WithCrc({0x01, 0x06, 0x00, 0x05, 0x00, 0x15}),
         0, 8},
        {"coils read", Entry(EScanProtocol::kModbusRtu, 0x01), logtest::WithCrc({0x01, 0x01, 0x01, 0x05}), 0, 6},
        {"host link whole", Entry(EScanProtocol::kHostLink), logtest::Text("@00RD000015034F*\r"), 0, 17},
        {"host link without CR", Entry(EScanProtocol::kHostLink), logtest::Text("@00RD000015034F*"), kGapNs,
         std::nullopt},
        {"raw text, the line still busy", raw, {0x41, 0x42}, kGapNs - 1, std::nullopt},
        {"raw text, silent for the gap", raw, {0x41, 0x42}, kGapNs, 2},
        {"raw text, nothing", raw, {}, 10 * kGapNs, std::nullopt},
    };
    for (const EndCase& c : cases)
        EXPECT_EQ(ReplyLength(c.entry, c.received, SilentFor(c.silentNs)), c.length) << c.name;
}

// Takes the first part by value, so the request or reply passed in stays as it was for the other
// rows.
Bytes Joined(Bytes first, const Bytes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

struct FindCase {
    const char* name;
    CScanEntry entry;
    Bytes request;
    Bytes received;
    // What the line is known to do before this reply; learnt is what FindReply should report
    // afterwards. When start is none, length and learnt are not compared.
    ELineEcho known;
    bool bWaitOver;
    // Counted from the first byte received, so it equals the length of the echo skipped, or 0
    // without one.
    std::optional<std::size_t> start;  // none: no reply yet
    std::size_t length;
    ELineEcho learnt;
};

// The line's echo of the request is skipped, and the reply read after it; a copy of the
// request that may be the reply itself is taken for one only as far as the line is known.
TEST(ScanReplyEnd, TheRequestsEchoIsSkipped)
{
    const CScanEntry modbus = Entry(EScanProtocol::kModbusRtu);
    const CScanEntry hostLink = Entry(EScanProtocol::kHostLink);
    const CScanEntry raw = Entry(EScanProtocol::kRawText);
    const Bytes read = logtest::WithCrc({0x01, 0x03, 0x00, 0x00, 0x00, 0x02});
    const Bytes registers = logtest::WithCrc({0x01, 0x03, 0x04, 0x00, 0x15, 0x03, 0x29});
    const Bytes exception = logtest::WithCrc({0x01, 0x86, 0x02});
    // A good reply to this write is the same eight bytes as the request, so a single copy on the
    // line may be the echo or the reply. The read above has no such doubt, as its reply carries a
    // byte count and data.
    const Bytes write = logtest::WithCrc({0x01, 0x06, 0x00, 0x05, 0x00, 0x15});
    const Bytes hostRead = logtest::Text("@00RD0000000254*\r");
    const Bytes hostWords = logtest::Text("@00RD00001503295A*\r");
    const Bytes ask = logtest::Text("?V\r");
    const Bytes answer = logtest::Text("V1.2\r");
    const auto kUnknown = ELineEcho::kUnknown;
    const auto kEchoes = ELineEcho::kEchoes;
    const auto kNone = ELineEcho::kNone;
    // The write rows show how a lone copy is settled. On a line known not to echo it is the reply;
    // on one known to echo it is skipped. On an unknown line it waits for a second copy, and only
    // when the wait is over does it pass for the reply, at 0 with length 8, and the echo stays
    // unknown. A reply that does not begin with the request teaches kNone.
    const FindCase cases[] = {
        {"a read, no echo", modbus, read, registers, kUnknown, false, 0, registers.size(), kNone},
        {"a read after its echo", modbus, read, Joined(read, registers), kUnknown, false, read.size(),
         registers.size(), kEchoes},
        {"the echo alone", modbus, read, read, kUnknown, false, std::nullopt, 0, kUnknown},
        {"the echo alone at the time-out", modbus, read, read, kUnknown, true, std::nullopt, 0, kUnknown},
        {"a part of the echo", modbus, read, Bytes(read.begin(), read.begin() + 4), kUnknown, false, std::nullopt,
         0, kUnknown},
        {"the echo and a part of the reply", modbus, read, Joined(read, Bytes(registers.begin(), registers.end() - 1)),
         kEchoes, false, std::nullopt, 0, kEchoes},
        {"a write's reply on a line known not to echo", modbus, write, write, kNone, false, 0, write.size(), kNone},
        {"a write's echo on a line known to echo", modbus, write, write, kEchoes, false, std::nullopt, 0, kEchoes},
        {"a write's reply after its echo", modbus, write, Joined(write, write), kUnknown, false, write.size(),
         write.size(), kEchoes},
        {"a write's lone copy while the wait goes on", modbus, write, write, kUnknown, false, std::nullopt, 0,
         kUnknown},
        {"a write's lone copy when the wait is over", modbus, write, write, kUnknown, true, 0, write.size(), kUnknown},
        {"a write's exception", modbus, write, exception, kUnknown, false, 0, exception.size(), kNone},
        {"a write's exception after its echo", modbus, write, Joined(write, exception), kEchoes, false,
         write.size(), exception.size(), kEchoes},
        {"host link after its echo", hostLink, hostRead, Joined(hostRead, hostWords), kUnknown, false,
         hostRead.size(), hostWords.size(), kEchoes},
        {"host link, no echo", hostLink, hostRead, hostWords, kUnknown, false, 0, hostWords.size(), kNone},
        {"raw text, no echo", raw, ask, answer, kUnknown, false, 0, answer.size(), kNone},
        {"raw text after its echo", raw, ask, Joined(ask, answer), kUnknown, false, ask.size(), answer.size(),
         kEchoes},
        {"raw text's lone copy on an echoing line", raw, ask, ask, kEchoes, true, std::nullopt, 0, kEchoes},
        {"raw text answered with a part of itself", raw, ask, Bytes(ask.begin(), ask.begin() + 2), kUnknown, false,
         0, 2, kNone},
    };
    for (const FindCase& c : cases) {
        // Each row has had the full gap of silence, so raw replies may end here; the next test
        // covers the moment before.
        const CReplyWait wait{c.request, c.received, SilentFor(kGapNs), c.bWaitOver, c.known};
        const std::optional<CReplyFound> found = FindReply(c.entry, wait);
        // An assertion, since the lines below read through both optionals and need them to be
        // filled or empty together.
        ASSERT_EQ(found.has_value(), c.start.has_value()) << c.name;
        if (!found)
            continue;
        EXPECT_EQ(found->start, *c.start) << c.name;
        EXPECT_EQ(found->length, c.length) << c.name;
        EXPECT_EQ(found->echo, c.learnt) << c.name;
    }
}

// While the line is busy, what came may still grow into the echo, or a raw reply go on.
TEST(ScanReplyEnd, ABeginningOfTheRequestWaitsForTheSilence)
{
    const CScanEntry raw = Entry(EScanProtocol::kRawText);
    const Bytes ask = logtest::Text("?V\r");
    // "?V" is the request without its CR. Until the gap has passed, the CR may still come and make
    // it an echo; after that it stands as a short raw reply.
    const Bytes part(ask.begin(), ask.begin() + 2);
    EXPECT_FALSE(FindReply(raw, {ask, part, SilentFor(kGapNs - 1), false, ELineEcho::kUnknown}));
    EXPECT_TRUE(FindReply(raw, {ask, part, SilentFor(kGapNs), false, ELineEcho::kUnknown}));
    // The echo is complete here, but the reply behind it has no mark of its end, so one nanosecond
    // short of the gap it is still open.
    const Bytes answer = Joined(ask, logtest::Text("V1.2"));
    EXPECT_FALSE(FindReply(raw, {ask, answer, SilentFor(kGapNs - 1), false, ELineEcho::kUnknown}));
}

// A raw reply is over at its last byte, which the response time and the pause after it run
// from; the others at the moment they were seen whole.
TEST(ScanReplyEnd, ARawReplyEndsAtItsLastByte)
{
    const Bytes ask = logtest::Text("?V\r");
    const Bytes answer = logtest::Text("V1.2\r");
    // The present is 108 ms, 8 ms after the last byte. The raw reply must end at 100 ms, or the
    // silence needed to recognise it would count as response time; the Modbus one ends at 108.
    const CReplyWait wait{ask, answer, SilentFor(2 * kGapNs), false, ELineEcho::kUnknown};
    EXPECT_EQ(FindReply(Entry(EScanProtocol::kRawText), wait)->endNs, kLastNs);
    const Bytes read = logtest::WithCrc({0x01, 0x03, 0x00, 0x00, 0x00, 0x02});
    const Bytes registers = logtest::WithCrc({0x01, 0x03, 0x04, 0x00, 0x15, 0x03, 0x29});
    const CReplyWait modbus{read, registers, SilentFor(2 * kGapNs), false, ELineEcho::kUnknown};
    EXPECT_EQ(FindReply(Entry(EScanProtocol::kModbusRtu), modbus)->endNs, kLastNs + 2 * kGapNs);
}

}  // namespace
}  // namespace polling
