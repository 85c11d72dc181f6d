/*
 * Writes frames to a capture file and reads them back with libpcap, so the format is judged by an
 * independent reader. The packets must come back in order with full bytes and with monotonic
 * stamps exact to the nanosecond. A second test covers a path that cannot be created.
 */
#include "linelog/PcapExport.h"

#include <gtest/gtest.h>
#include <pcap/pcap.h>

#include <string>
#include <vector>

namespace {

using namespace linelog;

// The wall stamp is 1'000 ns ahead of the monotonic one, so writing the wrong clock fails the
// comparison of stamps.
Frame MakeFrame(std::int64_t monoNs, std::vector<std::uint8_t> bytes)
{
    Frame frame;
    frame.first = {monoNs, monoNs + 1'000};
    frame.bytes = std::move(bytes);
    return frame;
}

TEST(PcapExport, ReadsBackWithEveryFrameAndStamp)
{
    std::vector<std::uint8_t> large(4096);
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 7);
    const std::deque<Frame> frames{
        MakeFrame(12'345'678'901'234, {0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A}),
        MakeFrame(12'345'690'000'001, {0x00}),
        MakeFrame(12'400'000'000'000, large),
    };
    const std::string path = ::testing::TempDir() + "frames.pcap";
    std::string error;
    ASSERT_TRUE(WritePcap(path, frames, &error)) << error;

    char pcapError[PCAP_ERRBUF_SIZE] = {};
    // With this precision libpcap puts nanoseconds into tv_usec. The default would scale them to
    // microseconds and lose the final 1 of the second frame's stamp.
    pcap_t* capture = pcap_open_offline_with_tstamp_precision(path.c_str(), PCAP_TSTAMP_PRECISION_NANO,
                                                              pcapError);
    ASSERT_NE(capture, nullptr) << pcapError;
    EXPECT_EQ(pcap_datalink(capture), 147);
    pcap_pkthdr* header = nullptr;
    const u_char* data = nullptr;
    for (const Frame& frame : frames) {
        ASSERT_EQ(pcap_next_ex(capture, &header, &data), 1);
        const std::int64_t ns = std::int64_t(header->ts.tv_sec) * 1'000'000'000 + header->ts.tv_usec;
        EXPECT_EQ(ns, frame.first.monoNs);
        EXPECT_EQ(header->len, frame.bytes.size());
        // The data pointer is valid just until the next read, so the bytes are copied for the
        // comparison.
        EXPECT_EQ(std::vector<std::uint8_t>(data, data + header->caplen), frame.bytes);
    }
    // This value marks the end of the file, which proves that no packet follows the last frame.
    EXPECT_EQ(pcap_next_ex(capture, &header, &data), PCAP_ERROR_BREAK);
    pcap_close(capture);
}

TEST(PcapExport, AFileThatCannotBeMadeGivesTheReason)
{
    std::string error;
    EXPECT_FALSE(WritePcap(::testing::TempDir() + "no-such-folder/frames.pcap", {}, &error));
    // The system reason has to appear somewhere in the message, which may hold more than that.
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

}  // namespace
