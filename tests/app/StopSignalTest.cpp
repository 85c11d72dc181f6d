// SIGINT, SIGTERM and SIGHUP sent to the running program end it as closing its window does:
// the port is released, so that a normal user's next open of the same line succeeds, and the
// profile is written. The process then ends by the signal, as its starter expects of one.
#include <gtest/gtest.h>

#include <ostream>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "ProgramRun.h"
#include "PtyPair.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

bool IsExclusive(int fd)
{
    int nExclusive = 0;
    return ioctl(fd, TIOCGEXCL, &nExclusive) == 0 && nExclusive != 0;
}

// Whether a user without privileges can open `path` now, as a next start would: as root, a
// child process that has become nobody tries it on a device opened up to everyone.
bool NormalUserCanOpen(const std::string& path)
{
    if (geteuid() != 0) {
        const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd >= 0)
            close(fd);
        return fd >= 0;
    }
    if (chmod(path.c_str(), 0666) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0)
            _exit(2);
        _exit(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK) >= 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool LockFree(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    const bool bFree = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0)
        close(fd);
    return bFree;
}

// True once `pid` blocks `nSignal`, so that a signal sent now waits for the window's thread.
bool BlocksSignal(pid_t pid, int nSignal)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("SigBlk:"))
            return (std::stoull(line.substr(7), nullptr, 16) >> (nSignal - 1)) & 1;
    }
    return false;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

struct CStopCase {
    const char* m_szName;
    int m_nSignal;
    bool m_bSheetOpen;  // the signal comes while the port settings sheet of the start is open
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const CStopCase& c, std::ostream* pOut) { *pOut << c.m_szName; }

class StopSignalRun : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_pty.IsValid());
        char dir[] = "/tmp/parvolin-stop-test.XXXXXX";
        ASSERT_TRUE(mkdtemp(dir));
        m_dir = dir;
        std::ofstream ini(m_dir / "parvolin.INI");
        ini << "[PORTS]\nCOM1=" << m_pty.SlaveName() << "\n";
        for (int n = 2; n <= 16; ++n)
            ini << "COM" << n << "=" << (m_dir / "missing-tty").string() << "\n";
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Profile() const
    {
        std::ifstream ini(m_dir / "parvolin.INI");
        std::stringstream text;
        text << ini.rdbuf();
        return text.str();
    }

    CPtyPair m_pty;
    fs::path m_dir;
};

class StopSignal : public StopSignalRun, public testing::WithParamInterface<CStopCase> {};

TEST_P(StopSignal, ReleasesThePortAndWritesTheProfile)
{
    const CStopCase& c = GetParam();
    // The harness is the program with its sheet confirmed; the program itself leaves it open.
    CProgramRun run = StartProgram(c.m_bSheetOpen ? PARVOLIN_PATH : HARNESS_PATH, {},
                                   {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + m_dir.string()});
    ASSERT_GT(run.m_pid, 0);
    const bool bReady = c.m_bSheetOpen
                            ? WaitUntil([&] { return BlocksSignal(run.m_pid, c.m_nSignal); }, 10s)
                            : WaitUntil([&] { return IsExclusive(m_pty.Slave()); }, 10s);
    EXPECT_TRUE(bReady);
    kill(run.m_pid, c.m_nSignal);
    const int status = WaitForEnd(run, 10s);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), c.m_nSignal);

    EXPECT_FALSE(IsExclusive(m_pty.Slave()));
    EXPECT_TRUE(LockFree(m_pty.SlaveName()));
    EXPECT_TRUE(NormalUserCanOpen(m_pty.SlaveName()));
    const std::string profile = Profile();
    EXPECT_NE(profile.find("COM1=" + m_pty.SlaveName()), std::string::npos) << profile;
    EXPECT_NE(profile.find("[COMMUNICATION]"), std::string::npos) << profile;
    for (const char* key : {"PORT=0", "BAUDRATE=9600", "BYTESIZE=8", "PARITY=0", "STOPBITS=0",
                            "DTRDSR=0", "RTSCTS=0", "XONXOFF=0"})
        EXPECT_NE(profile.find(std::string("\n") + key), std::string::npos) << key << "\n" << profile;
}

// `backing` shown at a folder of its own through the stalling file system, whose writes never
// complete, while this lives.
class CStalledFolder {
public:
    explicit CStalledFolder(const fs::path& backing)
    {
        char mount[] = "/tmp/parvolin-stalled.XXXXXX";
        if (!mkdtemp(mount))
            return;
        m_mount = mount;
        m_run = StartProgram(STALL_FS_PATH, {backing.string(), m_mount.string(), "-f"}, {});
        m_bMounted = WaitUntil([&] {
            struct stat inside{}, outside{};
            return stat(m_mount.c_str(), &inside) == 0 && stat("/tmp", &outside) == 0 &&
                   inside.st_dev != outside.st_dev;
        }, 5s);
    }
    ~CStalledFolder()
    {
        if (m_run.m_pid > 0) {
            kill(m_run.m_pid, SIGTERM);
            WaitForEnd(m_run, 5s);
        }
        umount2(m_mount.c_str(), MNT_DETACH);
        std::error_code error;
        fs::remove(m_mount, error);
    }
    CStalledFolder(const CStalledFolder&) = delete;
    CStalledFolder& operator=(const CStalledFolder&) = delete;

    bool IsMounted() const { return m_bMounted; }
    const fs::path& Path() const { return m_mount; }

private:
    fs::path m_mount;
    CProgramRun m_run;
    bool m_bMounted = false;
};

constexpr const char* kNoFuse = "a FUSE file system cannot be mounted here (it needs /dev/fuse and root)";

// Whether `folder` holds a name that starts with `prefix`.
bool Holds(const fs::path& folder, const std::string& prefix)
{
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(prefix))
            return true;
    return false;
}

enum class EDestination { kFifo, kStalledDisk };

class StopSignalDuringSave : public StopSignalRun, public testing::WithParamInterface<EDestination> {};

// The harness saves the view once the peer's bytes fill it, onto a FIFO whose reader never
// reads or onto a disk that has stopped answering writes: SIGTERM then ends the program at
// once, as at any other time, and the profile is written.
TEST_P(StopSignalDuringSave, EndsTheProgramWhileASaveWaits)
{
    const bool bFifo = GetParam() == EDestination::kFifo;
    const fs::path backing = m_dir / "disk";
    fs::create_directory(backing);
    std::optional<CStalledFolder> stalled;
    fs::path target = m_dir / "stuck.TXT";
    int nReader = -1;
    if (bFifo) {
        ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
        nReader = open(target.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(nReader, 0);
    } else {
        stalled.emplace(backing);
        if (!stalled->IsMounted())
            GTEST_SKIP() << kNoFuse;
        target = stalled->Path() / "view.TXT";
    }
    CProgramRun run = StartProgram(HARNESS_PATH, {},
                                   {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + m_dir.string(),
                                    "PARVOLIN_TEST_SAVE_TO=" + target.string()});
    ASSERT_GT(run.m_pid, 0);
    EXPECT_TRUE(WaitUntil([&] { return IsExclusive(m_pty.Slave()); }, 10s));
    // More than the FIFO holds: the view's 1000 rows.
    const std::string bytes(16000, 'A');
    for (std::size_t nSent = 0; nSent < bytes.size(); nSent += 500) {
        ASSERT_EQ(write(m_pty.Master(), bytes.data() + nSent, 500), 500);
        std::this_thread::sleep_for(5ms);
    }
    // Under way: the FIFO full, or the file that is to replace the target made on the disk.
    EXPECT_TRUE(WaitUntil([&] {
        int nQueued = 0;
        return bFifo ? ioctl(nReader, FIONREAD, &nQueued) == 0 && nQueued >= 65536 : Holds(backing, ".");
    }, 10s));
    kill(run.m_pid, SIGTERM);
    const int status = WaitForEnd(run, 3s);
    if (nReader >= 0)
        close(nReader);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_NE(Profile().find("[COMMUNICATION]"), std::string::npos) << Profile();
}

INSTANTIATE_TEST_SUITE_P(Cases, StopSignalDuringSave, testing::Values(EDestination::kFifo, EDestination::kStalledDisk),
                         [](const auto& info) { return info.param == EDestination::kFifo ? "Fifo" : "StalledDisk"; });

// The profile's folder is on a disk that has stopped answering writes: once the first SIGTERM
// has closed the window, the profile's write waits on it, and a second SIGTERM ends the program.
TEST_F(StopSignalRun, EndsTheProgramWhileTheProfileWaits)
{
    const CStalledFolder config(m_dir);
    if (!config.IsMounted())
        GTEST_SKIP() << kNoFuse;
    CProgramRun run = StartProgram(HARNESS_PATH, {},
                                   {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + config.Path().string()});
    ASSERT_GT(run.m_pid, 0);
    EXPECT_TRUE(WaitUntil([&] { return IsExclusive(m_pty.Slave()); }, 10s));
    const std::string before = Profile();
    kill(run.m_pid, SIGTERM);
    // The profile's new content goes to a file beside it, whose first write never ends.
    EXPECT_TRUE(WaitUntil([&] { return Holds(m_dir, "parvolin.INI."); }, 10s));
    kill(run.m_pid, SIGTERM);
    const int status = WaitForEnd(run, 3s);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_FALSE(IsExclusive(m_pty.Slave()));
    EXPECT_EQ(Profile(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StopSignal,
    testing::Values(CStopCase{"Term", SIGTERM, false}, CStopCase{"Int", SIGINT, false},
                    CStopCase{"Hup", SIGHUP, false}, CStopCase{"TermOverTheSheet", SIGTERM, true}),
    [](const auto& info) { return std::string(info.param.m_szName); });

}  // namespace
