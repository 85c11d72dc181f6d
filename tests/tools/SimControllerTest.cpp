// Runs the simulated controller as a program and talks to it through the device end of its
// line, as a serial tool would.
#include "tools/HostLink.h"
#include "tools/ModbusRtu.h"
#include "SpawnAttributes.h"

#include <gtest/gtest.h>

#include <ostream>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

Bytes Ascii(const std::string& text) { return Bytes(text.begin(), text.end()); }
std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Up to `count` bytes, as many as arrive within `timeout`; EOF ends the wait early.
Bytes ReadFor(int fd, std::size_t count, std::chrono::milliseconds timeout)
{
    Bytes bytes;
    // The deadline is set once, so bytes that trickle in do not prolong the wait.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (bytes.size() < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd pfd{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&pfd, 1, int(left.count())) <= 0)
            break;
        // Reading one byte at a time takes no more than `count` from the descriptor; what follows
        // stays there for the next call.
        std::uint8_t byte;
        if (read(fd, &byte, 1) != 1)
            break;
        bytes.push_back(byte);
    }
    return bytes;
}

// True when the writing end of `fd` closes within `timeout`; what is written before is skipped.
bool ClosesWithin(int fd, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd pfd{fd, POLLIN, 0};
        std::uint8_t byte;
        if (left.count() <= 0 || poll(&pfd, 1, int(left.count())) != 1)
            return false;
        // A pipe whose writing ends are all closed becomes readable and read returns 0, so end of
        // file arrives here and not as a timeout.
        if (read(fd, &byte, 1) <= 0)
            return true;
    }
}

// The first line the program prints, without its line feed.
std::string ReadLine(int fd)
{
    std::string line;
    // The 5 s limit applies to each byte, not to the line. A timeout or end of file gives an empty
    // ReadFor and returns what has come so far, possibly nothing. Later output stays unread, so
    // the next call returns the next line.
    for (Bytes byte; (byte = ReadFor(fd, 1, 5s)).size() == 1 && byte[0] != '\n';)
        line += char(byte[0]);
    return line;
}

// Starts the controller with `args`, its standard output on `outFd` (and its standard error on
// `errFd` when given) and the stop signals at their defaults, whatever the test runner left them at.
pid_t SpawnWith(std::vector<std::string> args, int outFd, int errFd = -1)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate made by dup2 does not inherit close-on-exec. The program therefore keeps its
    // standard output although the tests open their pipes with O_CLOEXEC, and the original
    // descriptors close when it starts.
    posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    if (errFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
    posix_spawnattr_t attr;
    InitSpawnAttributes(attr);
    std::string program = SIMCONTROLLER_PATH;
    // The pointers lead into `program` and `args`, which is taken by value so that its strings are
    // writable and live until posix_spawn returns.
    std::vector<char*> argv{program.data()};
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns an error number instead of setting errno; callers see a failure as -1.
    if (posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    return pid;
}

// `options` follow the link.
pid_t SpawnController(const std::string& link, int outFd,
                      const std::vector<std::string>& options = {})
{
    std::vector<std::string> args = {"--link", link};
    args.insert(args.end(), options.begin(), options.end());
    return SpawnWith(args, outFd);
}

// Opens the device end of a line in raw mode, or returns -1. In the usual terminal mode input
// would wait for a line feed, CR would be turned into one and bytes would be echoed, which would
// garble both protocols. O_NOCTTY keeps the line from becoming the test's controlling terminal.
int OpenRaw(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios tio{};
    if (fd >= 0 && tcgetattr(fd, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(fd, TCSANOW, &tio);
    }
    return fd;
}

class SimControllerRun : public testing::Test {
protected:
    void SetUp() override { Start({}); }

    // The ASSERT macros return only from Start itself, so a test that calls it directly wraps it
    // in ASSERT_NO_FATAL_FAILURE to stop as well.
    void Start(const std::vector<std::string>& options)
    {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array.
        char dir[] = "/tmp/parvolin-sim-test.XXXXXX";
        ASSERT_TRUE(mkdtemp(dir));
        m_dir = dir;
        m_link = m_dir / "com1";
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        m_out = fds[0];
        m_pid = SpawnController(m_link, fds[1], options);
        // With the test's own copy of the writing end closed, reading m_out meets end of file once
        // the controller has gone, instead of waiting out the timeout.
        close(fds[1]);
        ASSERT_GT(m_pid, 0);
        // Waiting for the printed path also makes sure that the controller is up before its link
        // is read and opened.
        m_slavePath = ReadLine(m_out);
        ASSERT_FALSE(m_slavePath.empty());
        ASSERT_EQ(fs::read_symlink(m_link), m_slavePath);
        m_line = OpenRaw(m_link);
        ASSERT_GE(m_line, 0);
    }

    void TearDown() override { Stop(); }

    // Ends the controller, as a test's end does, so that a test can start another.
    void Stop()
    {
        // Each part is checked before use, so Stop does nothing before the first Start and can run
        // again from TearDown after a test has called it.
        if (m_line >= 0)
            close(m_line);
        m_line = -1;
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            ExpectCleanExit();
        }
        if (m_out >= 0)
            close(m_out);
        m_out = -1;
        if (!m_dir.empty())
            fs::remove_all(m_dir);
    }

    // Waits at most 2 s for the controller to end, and ends it the hard way after that; it is
    // to end with `exitStatus` and its link gone.
    void ExpectCleanExit(int exitStatus = 0)
    {
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + 2s;
        pid_t ended = 0;
        while ((ended = waitpid(m_pid, &status, WNOHANG)) == 0
               && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        if (ended != m_pid) {
            ADD_FAILURE() << "the controller did not end";
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
        }
        m_pid = -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == exitStatus) << status;
        EXPECT_FALSE(fs::is_symlink(m_link));
    }

    // Ends the controller by SIGTERM and returns the counts it printed after the device path.
    std::string StopAndCount()
    {
        kill(m_pid, SIGTERM);
        ExpectCleanExit();
        return ReadLine(m_out);
    }

    void Send(const Bytes& bytes)
    {
        ASSERT_EQ(write(m_line, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }

    // Returns as soon as `replyLength` bytes are in, or with fewer after 1 s, so callers check the
    // size before they index the reply.
    Bytes Transact(const Bytes& request, std::size_t replyLength)
    {
        Send(request);
        return ReadFor(m_line, replyLength, 1s);
    }

    // m_dir holds the link m_link, m_out is the reading end of the controller's standard output,
    // and m_line is the test's end of the serial line. m_slavePath is the device path the
    // controller printed, which the link must point to.
    fs::path m_dir;
    fs::path m_link;
    int m_out = -1;
    pid_t m_pid = -1;
    std::string m_slavePath;
    int m_line = -1;
};

TEST_F(SimControllerRun, AnswersReadHoldingRegisters)
{
    // Nine bytes: slave, function, byte count, two registers of two bytes, and two of CRC.
    const Bytes reply = Transact({0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0B}, 9);
    ASSERT_EQ(reply.size(), 9u);
    EXPECT_EQ(reply[0], 0x01);  // slave
    EXPECT_EQ(reply[1], 0x03);  // function
    EXPECT_EQ(reply[2], 4);     // byte count: two registers
    EXPECT_TRUE(sim::HasValidCrc(reply));
    // Register 0 comes high byte first. Its value depends on when the request arrives, so only an
    // upper bound is checked.
    EXPECT_LE(reply[3] << 8 | reply[4], 5) << "seconds since the start";
}

TEST_F(SimControllerRun, StaysSilentOnFramesNotForIt)
{
    const Bytes ignored[] = {
        {0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0C},  // wrong CRC
        {0x02, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x38},  // slave 2
        {0x01, 0x03, 0x00, 0x00, 0x00, 0x02},              // no CRC
        Ascii("@00RD0000000157\r"),                         // no "*"
        Ascii("@01RD0000000156*\r"),                        // unit 01
        Ascii("hello\r\n"),
    };
    for (const Bytes& frame : ignored) {
        Send(frame);
        std::this_thread::sleep_for(50ms);  // a silence between frames
    }
    EXPECT_TRUE(ReadFor(m_line, 1, 300ms).empty());
    EXPECT_EQ(Transact({0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0B}, 9).size(), 9u);
    EXPECT_EQ(StopAndCount(),
              "requests=1 replies=1 bad_checks=0 no_replies=0 exceptions=0 echoes=0 others=6");
}

TEST_F(SimControllerRun, AnswersHostLinkRead)
{
    // Fifteen characters: "@00RD00", four hex digits of data, two of FCS, then "*" and CR.
    const std::string reply = Text(Transact(Ascii("@00RD0000000157*\r"), 15));
    ASSERT_EQ(reply.size(), 15u) << reply;
    EXPECT_TRUE(reply.starts_with("@00RD00")) << reply;
    EXPECT_TRUE(reply.ends_with("*\r")) << reply;
    char fcs[3];
    // DM0 changes with time, so the expected FCS is worked out from the reply: it covers the first
    // 11 characters and stands at positions 11 and 12.
    std::snprintf(fcs, sizeof fcs, "%02X", sim::HostLinkFcs(reply.substr(0, 11)));
    EXPECT_EQ(reply.substr(11, 2), fcs) << reply;
}

TEST_F(SimControllerRun, CarriesOutBroadcastWriteWithoutReply)
{
    Send({0x00, 0x06, 0x00, 0x03, 0x12, 0x34, 0x75, 0x6C});  // register 3 = 1234
    EXPECT_TRUE(ReadFor(m_line, 1, 300ms).empty());
    const Bytes reply = Transact({0x01, 0x03, 0x00, 0x03, 0x00, 0x01, 0x74, 0x0A}, 7);
    EXPECT_EQ(reply, (Bytes{0x01, 0x03, 0x02, 0x12, 0x34, 0xB5, 0x33}));
    // The Host Link DM area is the same memory.
    EXPECT_EQ(Text(Transact(Ascii("@00RD0003000154*\r"), 15)), "@00RD00123452*\r");
    // The broadcast is a request that no reply follows.
    EXPECT_EQ(StopAndCount(),
              "requests=3 replies=2 bad_checks=0 no_replies=1 exceptions=0 echoes=0 others=0");
}

TEST_F(SimControllerRun, CountsTheExceptionOfARequestItCannotCarryOut)
{
    // Registers 8 to 11, where the table ends at 9: illegal data address.
    EXPECT_EQ(Transact({0x01, 0x03, 0x00, 0x08, 0x00, 0x04, 0xC5, 0xCB}, 5),
              (Bytes{0x01, 0x83, 0x02, 0xC0, 0xF1}));
    EXPECT_EQ(StopAndCount(),
              "requests=1 replies=1 bad_checks=0 no_replies=0 exceptions=1 echoes=0 others=0");
}

Bytes WithCrc(Bytes frame)
{
    const std::uint16_t crc = sim::Crc16(frame);
    frame.push_back(std::uint8_t(crc & 0xFF));  // low byte first on the line
    frame.push_back(std::uint8_t(crc >> 8));
    return frame;
}

// Every exception reply the controller sends is one of its exceptions, whether libmodbus made
// it for a request it cannot carry out or the Host Link unit did, as a master counts them, and
// none waits longer than another reply.
TEST_F(SimControllerRun, CountsEveryExceptionItAnswers)
{
    struct Case {
        const char* name;
        Bytes request;
        Bytes reply;
    };
    const Case cases[] = {
        {"coils past the table", WithCrc({0x01, 0x01, 0x00, 0x08, 0x00, 0x04}), WithCrc({0x01, 0x81, 0x02})},
        {"a write past the table", WithCrc({0x01, 0x06, 0x00, 0x0A, 0x00, 0x01}), WithCrc({0x01, 0x86, 0x02})},
        {"a read of no registers", WithCrc({0x01, 0x04, 0x00, 0x00, 0x00, 0x00}), WithCrc({0x01, 0x84, 0x03})},
        {"more registers than a read takes", WithCrc({0x01, 0x03, 0x00, 0x00, 0x00, 0x7E}),
         WithCrc({0x01, 0x83, 0x03})},
        {"a function it does not know", WithCrc({0x01, 0x41, 0x00, 0x00}), WithCrc({0x01, 0xC1, 0x01})},
        {"Host Link past DM9999", Ascii("@00RD9999000254*\r"), Ascii("@00RD0452*\r")},
    };
    for (const Case& c : cases) {
        Send(c.request);
        // Within a master's short time-out, as any reply: libmodbus holds some exceptions back.
        EXPECT_EQ(ReadFor(m_line, c.reply.size(), 300ms), c.reply) << c.name;
        std::this_thread::sleep_for(50ms);  // a silence between frames
    }
    EXPECT_EQ(StopAndCount(),
              "requests=6 replies=6 bad_checks=0 no_replies=0 exceptions=6 echoes=0 others=0");
}

TEST_F(SimControllerRun, EndsCleanlyOnInterrupt)
{
    kill(m_pid, SIGINT);
    // This also sets m_pid to -1, so TearDown does not signal or check the exit a second time.
    ExpectCleanExit();
}

const Bytes kReadTwo = {0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0B};

// Each test starts the controller with the faults it tries.
class SimControllerFaults : public SimControllerRun {
protected:
    // Keeps the base class from starting a controller without options; the tests call Start
    // themselves.
    void SetUp() override {}
};

// A Host Link frame of the controller's unit gets one reply, ending in CR; "" = none within
// 300 ms.
std::string HostLinkExchange(int line, const std::string& request)
{
    if (write(line, request.data(), request.size()) != ssize_t(request.size()))
        return "not sent";
    std::string reply;
    for (Bytes byte; (byte = ReadFor(line, 1, 300ms)).size() == 1;) {
        reply += char(byte[0]);
        if (byte[0] == '\r')
            break;
    }
    return reply;
}

TEST_F(SimControllerFaults, ServesHostLinkReadsAndWritesOfCioAndDm)
{
    struct Case {
        std::vector<std::string> options;
        std::vector<std::pair<std::string, std::string>> exchanges;  // request, reply
        std::string counts;
    };
    const Case cases[] = {
        {{},
         {{"@00RR0100000140*\r", "@00RR00000040*\r"},
          {"@00WR0100123440*\r", "@00WR0045*\r"},
          {"@00RR0100000140*\r", "@00RR00123444*\r"},
          {"@00WD05000BADF00D23*\r", "@00WD0053*\r"},
          {"@00RD0500000251*\r", "@00RD000BADF00D23*\r"},
          {"@00RD9999000254*\r", "@00RD0452*\r"},
          {"@00WR6144000143*\r", "@00WR0441*\r"},
          {"@00RD0000000156*\r", "@00RD1354*\r"}},
         "requests=8 replies=8 bad_checks=0 no_replies=0 exceptions=3 echoes=0 others=0"},
        // A write refused by a fault is not carried out.
        {{"--no-reply", "3", "--exception", "1", "--exception-every", "2"},
         {{"@00WD0007111154*\r", "@00WD0053*\r"},
          {"@00WD0007222254*\r", "@00WD0152*\r"},
          {"@00WD0007333354*\r", ""},
          {"@00RD0007000150*\r", "@00RD00111156*\r"}},
         "requests=4 replies=3 bad_checks=0 no_replies=1 exceptions=1 echoes=0 others=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counts);
        Stop();
        ASSERT_NO_FATAL_FAILURE(Start(c.options));
        for (const auto& [request, expected] : c.exchanges)
            EXPECT_EQ(HostLinkExchange(m_line, request), expected) << request;
        EXPECT_EQ(StopAndCount(), c.counts);
    }
}

// The first DM words are the holding registers: a Host Link write is read by MODBUS.
TEST_F(SimControllerRun, WritesTheHoldingRegistersByHostLink)
{
    EXPECT_EQ(HostLinkExchange(m_line, "@00WD000456785B*\r"), "@00WD0053*\r");
    const Bytes reply = Transact({0x01, 0x03, 0x00, 0x04, 0x00, 0x01, 0xC5, 0xCB}, 7);
    EXPECT_EQ(reply, (Bytes{0x01, 0x03, 0x02, 0x56, 0x78, 0x87, 0xC6}));
}

TEST_F(SimControllerFaults, EchoesSpoilsAndDropsAsToldAndCountsIt)
{
    const fs::path counts
        = fs::temp_directory_path() / ("parvolin-sim-counts-" + std::to_string(getpid()));
    ASSERT_NO_FATAL_FAILURE(Start({"--echo", "--bad-check", "2", "--no-reply", "3", "--counts", counts}));
    for (int request = 1; request <= 3; ++request) {
        SCOPED_TRACE(request);
        Send(kReadTwo);
        EXPECT_EQ(ReadFor(m_line, kReadTwo.size(), 1s), kReadTwo) << "the echo";
        EXPECT_TRUE(ReadFor(m_line, 1, 50ms).empty()) << "a silence after the echo";
        const Bytes reply = ReadFor(m_line, 9, request == 3 ? 300ms : 1s);
        if (request == 3) {
            EXPECT_TRUE(reply.empty());
            continue;
        }
        ASSERT_EQ(reply.size(), 9u);
        EXPECT_EQ(sim::HasValidCrc(reply), request == 1);
    }
    kill(m_pid, SIGTERM);
    ExpectCleanExit();
    const std::string expected
        = "requests=3 replies=2 bad_checks=1 no_replies=1 exceptions=0 echoes=3 others=0";
    EXPECT_EQ(ReadLine(m_out), expected) << "after the device path";
    std::ifstream file(counts);
    std::string written;
    std::getline(file, written);
    EXPECT_EQ(written, expected);
    fs::remove(counts);
}

TEST_F(SimControllerFaults, EndsAtOnceWhenTheCountsFileTakesNothing)
{
    const fs::path fifo
        = fs::temp_directory_path() / ("parvolin-sim-fifo-" + std::to_string(getpid()));
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_NO_FATAL_FAILURE(Start({"--counts", fifo}));
    kill(m_pid, SIGTERM);
    ExpectCleanExit(1);
    fs::remove(fifo);
}

TEST_F(SimControllerFaults, RepliesNoEarlierThanTheDelay)
{
    ASSERT_NO_FATAL_FAILURE(Start({"--delay", "150"}));
    Send(kReadTwo);
    // The look ends 50 ms short of the delay, which leaves room for a test that is itself held up.
    EXPECT_TRUE(ReadFor(m_line, 1, 100ms).empty());
    EXPECT_EQ(ReadFor(m_line, 9, 1s).size(), 9u);
}

// A MODBUS read of one holding register of `slave`, with its CRC.
Bytes ReadOneOf(std::uint8_t slave)
{
    Bytes frame = {slave, 0x03, 0x00, 0x00, 0x00, 0x01};
    const std::uint16_t crc = sim::Crc16(frame);
    frame.push_back(std::uint8_t(crc & 0xFF));
    frame.push_back(std::uint8_t(crc >> 8));
    return frame;
}

// A Host Link read of DM0 of `unit`, with its FCS.
Bytes HostLinkReadOf(int unit)
{
    char head[16];
    std::snprintf(head, sizeof head, "@%02dRD00000001", unit);
    char fcs[3];
    std::snprintf(fcs, sizeof fcs, "%02X", sim::HostLinkFcs(head));
    return Ascii(std::string(head) + fcs + "*\r");
}

void SetRate(int fd, speed_t speed)
{
    termios tio{};
    ASSERT_EQ(tcgetattr(fd, &tio), 0);
    cfsetspeed(&tio, speed);
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &tio), 0);
}

// The line's rate is the one the device end was set to; at any other the controller is deaf.
TEST_F(SimControllerFaults, AnswersAsItsSlaveAndUnitAtItsRateOnly)
{
    ASSERT_NO_FATAL_FAILURE(Start({"--slave", "17", "--unit", "5", "--baud", "19200"}));
    SetRate(m_line, B9600);
    Send(ReadOneOf(17));
    EXPECT_TRUE(ReadFor(m_line, 1, 300ms).empty()) << "at 9600";
    SetRate(m_line, B19200);
    for (const Bytes& ignored : {ReadOneOf(1), HostLinkReadOf(0)}) {
        Send(ignored);
        EXPECT_TRUE(ReadFor(m_line, 1, 300ms).empty()) << Text(ignored);
    }
    const Bytes reply = Transact(ReadOneOf(17), 7);
    ASSERT_EQ(reply.size(), 7u);
    EXPECT_EQ(reply[0], 17);
    EXPECT_TRUE(sim::HasValidCrc(reply));
    EXPECT_TRUE(Text(Transact(HostLinkReadOf(5), 15)).starts_with("@05RD00"));
    EXPECT_EQ(StopAndCount(),
              "requests=2 replies=2 bad_checks=0 no_replies=0 exceptions=0 echoes=0 others=3");
}

TEST_F(SimControllerFaults, AnswersWithExceptionsAsTold)
{
    struct Case {
        std::vector<std::string> options;
        std::vector<std::pair<Bytes, std::string>> exchanges;  // request, reply in hex or text
    };
    const Bytes readInputs = {0x01, 0x04, 0x00, 0x00, 0x00, 0x01, 0x31, 0xCA};
    // In the first case only function 3 counts towards "every 2": the first kReadTwo is number 1,
    // the input read and the Host Link command are passed over, the next kReadTwo is number 2 and
    // gets the exception, and the last is number 3. 83 is function 03 with the top bit set. In the
    // second case the same code serves as the Host Link end code "15".
    const Case cases[] = {
        {{"--exception", "2", "--exception-function", "3", "--exception-every", "2"},
         {{kReadTwo, "normal"}, {readInputs, "normal"}, {kReadTwo, "01 83 02"},
          {Ascii("@00RD0000000157*\r"), "normal"}, {kReadTwo, "normal"}}},
        {{"--exception", "0x15"},
         {{Ascii("@00RD0000000157*\r"), "@00RD1552*\r"}, {kReadTwo, "01 83 15"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options[1]);
        Stop();
        ASSERT_NO_FATAL_FAILURE(Start(c.options));
        for (const auto& [request, expected] : c.exchanges) {
            Send(request);
            // No expected reply is as long as 64 bytes, so this waits the full 300 ms and also
            // catches stray bytes after a reply.
            const Bytes reply = ReadFor(m_line, 64, 300ms);
            if (expected == "normal" && request[0] == '@') {
                EXPECT_TRUE(Text(reply).starts_with("@00RD00")) << Text(reply);
            } else if (expected == "normal") {
                // An exception reply has exactly 5 bytes and a changed function code, so both
                // checks rule it out.
                EXPECT_TRUE(reply.size() > 5 && reply[1] == request[1]
                            && sim::HasValidCrc(reply));
            } else if (expected[0] == '@') {
                EXPECT_EQ(Text(reply), expected);
            } else {
                ASSERT_EQ(reply.size(), 5u);
                char head[9];
                std::snprintf(head, sizeof head, "%02X %02X %02X", reply[0], reply[1], reply[2]);
                EXPECT_EQ(head, expected);
                EXPECT_TRUE(sim::HasValidCrc(reply));
            }
        }
    }
}

// Without --stay the controller ends with the process that started it; with it, only by a
// stop signal.
class SimControllerParent : public testing::TestWithParam<bool> {};

TEST_P(SimControllerParent, EndsWithItsParentUnlessToldToStay)
{
    const bool stay = GetParam();
    char dir[] = "/tmp/parvolin-sim-test.XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    const fs::path link = fs::path(dir) / "com1";
    int out[2], pids[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(pids, O_CLOEXEC), 0);
    const pid_t parent = fork();
    ASSERT_GE(parent, 0);
    if (parent == 0) {
        const std::vector<std::string> options
            = stay ? std::vector<std::string>{"--stay"} : std::vector<std::string>{};
        const pid_t controller = SpawnController(link, out[1], options);
        if (controller > 0 && write(pids[1], &controller, sizeof controller) > 0)
            pause();
        _exit(1);
    }
    close(out[1]);
    close(pids[1]);
    pid_t controller = -1;
    ASSERT_EQ(read(pids[0], &controller, sizeof controller), ssize_t(sizeof controller));
    EXPECT_FALSE(ReadLine(out[0]).empty());
    EXPECT_TRUE(fs::is_symlink(link));
    kill(parent, SIGKILL);
    waitpid(parent, nullptr, 0);
    // Its standard output closes as it exits.
    EXPECT_EQ(ClosesWithin(out[0], stay ? 500ms : 2s), !stay);
    EXPECT_EQ(fs::is_symlink(link), stay);
    kill(controller, SIGTERM);
    const bool ended = ClosesWithin(out[0], 2s) || !stay;
    EXPECT_TRUE(ended);
    if (!ended)
        kill(controller, SIGKILL);
    EXPECT_FALSE(fs::is_symlink(link));
    close(out[0]);
    close(pids[0]);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, SimControllerParent, testing::Bool(),
                         [](const auto& info) { return info.param ? "Stay" : "Default"; });

// What a run with a command line that serves nothing prints, and where.
struct CommandLineCase {
    // m_szName labels the case, m_nStatus is the expected exit status, and m_bUsageOnStdout picks
    // the stream that must carry the usage text while the other stays empty.
    const char* m_szName;
    std::vector<std::string> m_args;
    int m_nStatus;
    bool m_bUsageOnStdout;
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const CommandLineCase& c, std::ostream* pOut) { *pOut << c.m_szName; }

class SimControllerCommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(SimControllerCommandLine, PrintsUsageAndEnds)
{
    const CommandLineCase& c = GetParam();
    int out[2], err[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
    const pid_t pid = SpawnWith(c.m_args, out[1], err[1]);
    // Once these copies are closed, the reads below end when the program exits instead of lasting
    // their full 2 s.
    close(out[1]);
    close(err[1]);
    ASSERT_GT(pid, 0);
    const std::string stdoutText = Text(ReadFor(out[0], 4096, 2s));
    const std::string stderrText = Text(ReadFor(err[0], 4096, 2s));
    int status = 0;
    waitpid(pid, &status, 0);
    close(out[0]);
    close(err[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.m_nStatus) << status;
    const std::string& usage = c.m_bUsageOnStdout ? stdoutText : stderrText;
    EXPECT_TRUE(usage.starts_with("usage: parvolin-simcontroller")) << usage;
    EXPECT_NE(usage.find("--link PATH"), std::string::npos) << usage;
    EXPECT_TRUE((c.m_bUsageOnStdout ? stderrText : stdoutText).empty());
}

// Help that was asked for goes to standard output with status 0; a bad command line puts the same
// text on standard error with status 2. The last argument turns m_szName into part of the test
// name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SimControllerCommandLine,
                         testing::Values(CommandLineCase{"Help", {"--help"}, 0, true},
                                         CommandLineCase{"ShortHelp", {"-h"}, 0, true},
                                         CommandLineCase{"LinkWithoutPath", {"--link"}, 2, false},
                                         CommandLineCase{"Unknown", {"--frobnicate"}, 2, false}),
                         [](const auto& info) { return std::string(info.param.m_szName); });

// On a terminal the path is followed by one line that says where it goes; a pipe gets the
// path alone (SimControllerRun reads it so).
TEST(SimControllerHint, FollowsThePathOnATerminal)
{
    char dir[] = "/tmp/parvolin-sim-test.XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    const std::string link = std::string(dir) + "/com1";
    // The controller gets the slave end as its standard output, so it finds a terminal there, and
    // the test reads what it prints from the master end.
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    const pid_t pid = SpawnController(link, slave);
    close(slave);
    ASSERT_GT(pid, 0);
    const std::string path = ReadLine(master);
    const std::string hint = ReadLine(master);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    close(master);
    fs::remove_all(dir);
    // A terminal in its default mode sends a line feed as CR LF, so both lines read here end in
    // CR; the checks look for a prefix or a part and are not upset by it.
    EXPECT_TRUE(path.starts_with("/dev/pts/")) << path;
    EXPECT_NE(hint.find("COM1=" + link), std::string::npos) << hint;
    EXPECT_NE(hint.find("[PORTS]"), std::string::npos) << hint;
}

}  // namespace
