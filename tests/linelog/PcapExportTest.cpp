// The capture read back two ways: with libpcap, for its link type, tags, ports and stamps, and
// with tshark, Wireshark's reader, for what a user sees: the day, every frame classified as a
// request or a reply, and each reply paired with its request.
#include "linelog/PcapExport.h"

#include "LogFrames.h"
#include "Tshark.h"
#include "linelog/FrameCheck.h"

#include <gtest/gtest.h>
#include <pcap/pcap.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

namespace {

using namespace linelog;
using logtest::Bytes;
using logtest::WithCrc;

struct Packet {
    CFrame frame;
    EPcapSide from = EPcapSide::kMaster;
};

// A frame from one end, checked as the log checks it, stamped `wallNs` on the wall clock and
// far from it on the monotonic one.
Packet MakePacket(EPcapSide from, Bytes bytes, std::int64_t wallNs, EProtocol protocol = EProtocol::kAutomatic)
{
    Packet packet;
    packet.from = from;
    packet.frame.direction = from == EPcapSide::kMaster ? linedata::EDirection::kSent : linedata::EDirection::kReceived;
    packet.frame.bytes = std::move(bytes);
    packet.frame.first = {wallNs / 7, wallNs};
    CheckFrame(packet.frame, protocol);
    return packet;
}

std::string WriteCapture(const std::string& name, const std::vector<Packet>& packets)
{
    std::string bytes = PcapHeader();
    for (const Packet& packet : packets) AppendPcapRecord(bytes, packet.frame, packet.from);
    const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "." + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}

std::int64_t WallNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch()).count();
}

// What one packet's exported-PDU tags say, and the bytes after them.
struct Tagged {
    std::string dissector;
    std::map<int, std::uint32_t> numbers;  // by tag
    Bytes payload;
};

std::uint32_t BigEndian(const u_char* data, int nBytes)
{
    std::uint32_t value = 0;
    for (int i = 0; i < nBytes; ++i) value = value << 8 | data[i];
    return value;
}

Tagged ReadTags(const u_char* data, std::uint32_t nBytes)
{
    Tagged tagged;
    std::uint32_t nAt = 0;
    while (nAt + 4 <= nBytes) {
        const std::uint32_t tag = BigEndian(data + nAt, 2);
        const std::uint32_t nLength = BigEndian(data + nAt + 2, 2);
        nAt += 4;
        if (tag == 0) break;
        if (tag == 12) tagged.dissector = std::string(reinterpret_cast<const char*>(data + nAt), nLength).c_str();
        else if (nLength == 4) tagged.numbers[int(tag)] = BigEndian(data + nAt, 4);
        nAt += nLength;
    }
    tagged.payload.assign(data + nAt, data + nBytes);
    return tagged;
}

TEST(PcapExport, ReadsBackWithTagsPortsAndWallStamps)
{
    const std::int64_t wallNs = 1'798'000'000'123'456'789;
    Bytes large(4096);
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 7);
    struct Case {
        Packet packet;
        const char* dissector;
    };
    const std::vector<Case> cases{
        {MakePacket(EPcapSide::kMaster, WithCrc({0x01, 0x03, 0x00, 0x00, 0x00, 0x01}), wallNs), "mbrtu"},
        {MakePacket(EPcapSide::kSlave, WithCrc({0x01, 0x03, 0x02, 0x00, 0x2A}), wallNs + 1), "mbrtu"},
        // MODBUS chosen: a spoilt CRC is still a MODBUS frame, which Wireshark marks as such;
        // too short to carry a CRC, it is bytes only.
        {MakePacket(EPcapSide::kSlave, {0x01, 0x03, 0x02, 0x00, 0x2A, 0x00, 0x00}, wallNs + 2, EProtocol::kModbusRtu),
         "mbrtu"},
        {MakePacket(EPcapSide::kSlave, {0x01, 0x03}, wallNs + 3, EProtocol::kModbusRtu), "data"},
        {MakePacket(EPcapSide::kMaster, logtest::Text("@00RD0000000157*\r"), 999'999'999), "data"},
        {MakePacket(EPcapSide::kSlave, large, wallNs + 1'000'000'000), "data"},
    };
    std::vector<Packet> packets;
    for (const Case& c : cases) packets.push_back(c.packet);
    const std::string path = WriteCapture("tagged.pcap", packets);

    char pcapError[PCAP_ERRBUF_SIZE] = {};
    pcap_t* capture = pcap_open_offline_with_tstamp_precision(path.c_str(), PCAP_TSTAMP_PRECISION_NANO,
                                                              pcapError);
    ASSERT_NE(capture, nullptr) << pcapError;
    EXPECT_EQ(pcap_datalink(capture), 252);
    pcap_pkthdr* header = nullptr;
    const u_char* data = nullptr;
    for (const Case& c : cases) {
        const CFrame& frame = c.packet.frame;
        SCOPED_TRACE(frame.bytes.size());
        ASSERT_EQ(pcap_next_ex(capture, &header, &data), 1);
        EXPECT_EQ(std::int64_t(header->ts.tv_sec) * 1'000'000'000 + header->ts.tv_usec, frame.first.wallNs);
        EXPECT_EQ(header->caplen, header->len);
        const Tagged tagged = ReadTags(data, header->caplen);
        EXPECT_EQ(tagged.dissector, c.dissector);
        const bool bFromMaster = c.packet.from == EPcapSide::kMaster;
        EXPECT_EQ(tagged.numbers, (std::map<int, std::uint32_t>{{24, 2},
                                                                {25, bFromMaster ? 49152u : 502u},
                                                                {26, bFromMaster ? 502u : 49152u}}));
        EXPECT_EQ(tagged.payload, frame.bytes);
    }
    EXPECT_EQ(pcap_next_ex(capture, &header, &data), PCAP_ERROR_BREAK);
    pcap_close(capture);
    std::remove(path.c_str());
}

// A poll as the window's port makes it: each request, with its echo when the line gives one
// back, and the reply; 20 ms apart from `wallNs`.
std::vector<Packet> Poll(const std::vector<std::pair<Bytes, Bytes>>& exchanges, bool bEcho, std::int64_t wallNs)
{
    std::vector<Packet> packets;
    for (const auto& [request, reply] : exchanges) {
        packets.push_back(MakePacket(EPcapSide::kMaster, WithCrc(request), wallNs));
        if (bEcho) packets.push_back(MakePacket(EPcapSide::kMaster, WithCrc(request), wallNs + 5'000'000));
        packets.push_back(MakePacket(EPcapSide::kSlave, WithCrc(reply), wallNs + 10'000'000));
        wallNs += 20'000'000;
    }
    return packets;
}

// What tshark makes of each packet of the poll: from the master a query, from the slave a
// response paired with the last request before it (the echo, where the line gave one: it is
// the request's own bytes), each dated by its wall stamp.
void ExpectTsharkReads(const std::vector<Packet>& packets, const std::vector<std::string>& options)
{
    // Named after the test and the process: the tests run at once, each on a file of its own.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name() + ".pcap";
    std::replace(name.begin(), name.end(), '/', '-');
    const std::string path = WriteCapture(name, packets);
    const auto lines = tshark::Fields(path, options, {"frame.time_epoch", "_ws.col.Info", "modbus.request_frame"});
    std::remove(path.c_str());
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), packets.size());
    std::size_t nLastRequest = 0;
    for (std::size_t i = 0; i < packets.size(); ++i) {
        const std::string& line = (*lines)[i];
        SCOPED_TRACE(line);
        const std::size_t nTab = line.find('\t');
        const std::size_t nTab2 = line.find('\t', nTab + 1);
        const double seconds = std::stod(line.substr(0, nTab));
        EXPECT_NEAR(seconds, double(packets[i].frame.first.wallNs) / 1e9, 1e-3);
        const std::string info = line.substr(nTab + 1, nTab2 - nTab - 1);
        EXPECT_EQ(info.find("Unable to classify"), std::string::npos);
        const std::string requestFrame = line.substr(nTab2 + 1);
        if (packets[i].from == EPcapSide::kMaster) {
            EXPECT_EQ(info.rfind("   Query:", 0), 0u);
            nLastRequest = i + 1;
        } else {
            EXPECT_EQ(info.rfind("Response:", 0), 0u);
            EXPECT_EQ(requestFrame, std::to_string(nLastRequest));
        }
    }
}

class PcapExportTshark : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (!tshark::Installed()) GTEST_SKIP() << "tshark is not installed: scripts/install-deps.sh installs it";
    }
    bool Echo() const { return GetParam(); }
};

// Reads tell a request from a reply by their lengths: no preference is needed.
TEST_P(PcapExportTshark, ClassifiesAReadPollWithoutOptions)
{
    const std::vector<std::pair<Bytes, Bytes>> reads{
        {{0x01, 0x03, 0x00, 0x00, 0x00, 0x02}, {0x01, 0x03, 0x04, 0x00, 0x2A, 0x00, 0x07}},
        {{0x02, 0x04, 0x00, 0x10, 0x00, 0x01}, {0x02, 0x04, 0x02, 0x12, 0x34}},
        {{0x01, 0x01, 0x00, 0x00, 0x00, 0x08}, {0x01, 0x01, 0x01, 0x5A}},
    };
    ExpectTsharkReads(Poll(reads, Echo(), WallNow()), {});
}

// Writes of one coil or register are answered with the request's bytes: only the ports tell.
TEST_P(PcapExportTshark, ClassifiesAndPairsWritesByThePorts)
{
    const std::vector<std::pair<Bytes, Bytes>> writes{
        {{0x01, 0x05, 0x00, 0x03, 0xFF, 0x00}, {0x01, 0x05, 0x00, 0x03, 0xFF, 0x00}},
        {{0x01, 0x06, 0x00, 0x01, 0x00, 0x2A}, {0x01, 0x06, 0x00, 0x01, 0x00, 0x2A}},
        {{0x01, 0x10, 0x00, 0x00, 0x00, 0x02, 0x04, 0x00, 0x01, 0x00, 0x02}, {0x01, 0x10, 0x00, 0x00, 0x00, 0x02}},
        {{0x01, 0x03, 0x00, 0x00, 0x00, 0x02}, {0x01, 0x03, 0x04, 0x00, 0x01, 0x00, 0x02}},
    };
    ExpectTsharkReads(Poll(writes, Echo(), WallNow()), {"-o", "mbrtu.tcp.port:502"});
}

INSTANTIATE_TEST_SUITE_P(Line, PcapExportTshark, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Echoing") : std::string("FourWire");
                         });

}  // namespace
