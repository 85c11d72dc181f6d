// The tap without a window, run as a user runs it between two pty pairs: a MODBUS request from
// the master's side and its reply cross the tap, a stop signal ends it with status 0 and the
// CSV and the capture complete, each way named; a port that cannot be opened is refused at
// once.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "ProgramRun.h"
#include "PtyPair.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kNoDisplay{"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="};

bool IsExclusive(int fd)
{
    int nExclusive = 0;
    return ioctl(fd, TIOCGEXCL, &nExclusive) == 0 && nExclusive != 0;
}

std::string FileText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool Write(int fd, const Bytes& bytes)
{
    return write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
}

class TapCommand : public testing::Test {
protected:
    void SetUp() override
    {
        char dir[] = "/tmp/parvolin-tap-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_dir = dir;
        std::ofstream(m_dir / "parvolin.INI") << "[PORTS]\nCOM1=" << m_a.SlaveName() << "\n";
    }
    void TearDown() override { fs::remove_all(m_dir); }

    CProgramRun Start(std::vector<std::string> args)
    {
        std::vector<std::string> env = kNoDisplay;
        env.push_back("XDG_CONFIG_HOME=" + m_dir.string());
        return StartProgram(PARVOLIN_PATH, args, env);
    }

    fs::path m_dir;
    CPtyPair m_a;
    CPtyPair m_b;
};

TEST_F(TapCommand, ForwardsAndRecordsUntilAStopSignal)
{
    CProgramRun run = Start({"--tap", "1", m_b.SlaveName(), "--baud", "115200", "--csv",
                             (m_dir / "tap.csv").string(), "--pcap", (m_dir / "tap.pcap").string()});
    ASSERT_GT(run.m_pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!(IsExclusive(m_a.Slave()) && IsExclusive(m_b.Slave())) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);

    const Bytes request{0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A};
    const Bytes reply{0x01, 0x03, 0x02, 0x00, 0x2A, 0x39, 0x9B};
    ASSERT_TRUE(Write(m_a.Master(), request));
    EXPECT_EQ(m_b.PeerReceive(request.size(), 2s), request);
    ASSERT_TRUE(Write(m_b.Master(), reply));
    EXPECT_EQ(m_a.PeerReceive(reply.size(), 2s), reply);
    // The reply's frame is still open when the signal comes: it is written all the same.
    kill(run.m_pid, SIGTERM);
    const std::string err = ReadToEnd(run.m_nErr, 5s);
    const int status = WaitForEnd(run, 5s);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << err;

    const std::string csv = FileText(m_dir / "tap.csv");
    EXPECT_TRUE(csv.starts_with("index,time,delta_ms,direction,")) << csv;
    EXPECT_NE(csv.find(",AB,8,01 03 00 00 00 01 84 0A,modbus_rtu,ok,\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",BA,7,01 03 02 00 2A 39 9B,modbus_rtu,ok,\r\n"), std::string::npos) << csv;
    // The capture's header, and a record for each frame ending with the frame's bytes.
    const std::string pcap = FileText(m_dir / "tap.pcap");
    ASSERT_GE(pcap.size(), 24U);
    EXPECT_EQ(pcap.substr(0, 4), "\x4d\x3c\xb2\xa1");
    EXPECT_NE(pcap.find(std::string(request.begin(), request.end())), std::string::npos);
    EXPECT_TRUE(pcap.ends_with(std::string(reply.begin(), reply.end())));
}

TEST_F(TapCommand, APortThatCannotBeOpenedIsRefusedAtOnce)
{
    CProgramRun run = Start({"--tap", "1", "/nonexistent/ttyUSB9", "--csv", (m_dir / "tap.csv").string()});
    ASSERT_GT(run.m_pid, 0);
    const std::string err = ReadToEnd(run.m_nErr, 5s);
    const int status = WaitForEnd(run, 5s);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(err, "parvolin: cannot open port B (/nonexistent/ttyUSB9): no such device\n");
    EXPECT_FALSE(fs::exists(m_dir / "tap.csv"));
    // The side that could be opened is given back.
    EXPECT_FALSE(IsExclusive(m_a.Slave()));
}

}  // namespace
