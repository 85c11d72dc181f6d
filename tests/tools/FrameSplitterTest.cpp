/*
 * Checks how sim::CFrameSplitter cuts a stream of line bytes into frames. Split passes chunks to
 * Add, which returns the frames that are complete, then calls OnSilence for what is left. The
 * table pairs the chunks as they arrive with the frames expected, in order; the last test drives
 * the splitter directly to see that it recovers after too many bytes.
 */
#include "tools/FrameSplitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sim::Frame;

Frame Ascii(const std::string& text) { return Frame(text.begin(), text.end()); }

const Frame kRead = {0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0B};
const Frame kWriteMultiple = {0x01, 0x10, 0x00, 0x03, 0x00, 0x01, 0x02, 0x12, 0x34, 0xAB, 0x14};
// kRead with its last byte one too high, so its length is right and only the CRC tells it from a
// request.
const Frame kBadCrc = {0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0C};
const Frame kHostLink = Ascii("@00RD0000000157*\r");

Frame Join(std::initializer_list<Frame> parts)
{
    Frame joined;
    for (const Frame& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// Feeds the chunks in turn, then lets the line fall silent; returns every frame made, with
// the silence frame last.
std::vector<Frame> Split(const std::vector<Frame>& chunks)
{
    sim::CFrameSplitter splitter;
    std::vector<Frame> frames;
    for (const Frame& chunk : chunks) {
        for (Frame& frame : splitter.Add(chunk))
            frames.push_back(std::move(frame));
    }
    // With no bytes left OnSilence yields no frame, which is why the "nothing" case expects an
    // empty list.
    if (auto rest = splitter.OnSilence())
        frames.push_back(std::move(*rest));
    EXPECT_FALSE(splitter.HasPending());
    return frames;
}

TEST(FrameSplitter, CutsFramesByFormOrSilence)
{
    // The cut falls right after the byte count 0x02. The whole frame takes 7 + 2 data + 2 CRC = 11
    // bytes, so 4 are still to come.
    const Frame rtuByteCount{0x01, 0x10, 0x00, 0x03, 0x00, 0x01, 0x02};
    const Frame rtuRest{0x12, 0x34, 0xAB, 0x14};
    const struct {
        const char* what;
        std::vector<Frame> chunks;
        std::vector<Frame> frames;
    } cases[] = {
        {"one request", {kRead}, {kRead}},
        {"a request byte by byte",
         {{0x01}, {0x03}, {0x00}, {0x00}, {0x00}, {0x02}, {0xC4}, {0x0B}}, {kRead}},
        {"two requests in one chunk", {Join({kRead, kRead})}, {kRead, kRead}},
        {"a multiple write across chunks", {rtuByteCount, rtuRest}, {kWriteMultiple}},
        {"host link then request", {Join({kHostLink, kRead})}, {kHostLink, kRead}},
        {"host link in pieces", {Ascii("@00RD00"), Ascii("00000157*\r")}, {kHostLink}},
        {"wrong CRC waits for silence, with what follows", {Join({kBadCrc, kRead})},
         {Join({kBadCrc, kRead})}},
        {"request without CRC", {{0x01, 0x03, 0x00, 0x00, 0x00, 0x02}},
         {{0x01, 0x03, 0x00, 0x00, 0x00, 0x02}}},
        {"unknown function", {{0x01, 0x41, 0x00, 0x11}}, {{0x01, 0x41, 0x00, 0x11}}},
        {"host link without CR", {Ascii("@00RD0000000157*")}, {Ascii("@00RD0000000157*")}},
        {"nothing", {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Split(c.chunks), c.frames) << c.what;
}

TEST(FrameSplitter, DropsOverlongJunkButKeepsLaterFrames)
{
    sim::CFrameSplitter splitter;
    // One byte past the limit is enough: Add returns no frame and keeps nothing pending, so the
    // request that follows is cut from its own first byte.
    const Frame junk(sim::kMaxFrameBytes + 1, 'x');
    EXPECT_TRUE(splitter.Add(junk).empty());
    EXPECT_FALSE(splitter.HasPending());
    EXPECT_EQ(splitter.Add(kRead), std::vector<Frame>{kRead});
}

}  // namespace
