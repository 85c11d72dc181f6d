// Why a path does not open, on real files and ptys: other processes are forked for the holder
// and for a user without permission.
#include "devices/OpenReason.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "HoldingProcess.h"
#include "PtyPair.h"

namespace {

namespace fs = std::filesystem;
using devices::EOpenReason;

// Each test gets its own folder and pty. The process id in the folder's name keeps runs side by
// side apart, and a pty that could not be made fails in SetUp, which keeps the test body from
// running.
class OpenReason : public testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("parvolin-reason-" + std::to_string(getpid()));
        fs::create_directories(m_dir);
        ASSERT_TRUE(m_pty.IsValid());
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir;
    CPtyPair m_pty;
};

TEST_F(OpenReason, WhatThePathHolds)
{
    std::ofstream(m_dir / "file") << "x";
    // The target is never created: a link that leads nowhere must count the same as a missing
    // path.
    fs::create_symlink(m_dir / "gone", m_dir / "dangling");
    const struct {
        std::string path;
        EOpenReason kind;
    } kCases[] = {
        {(m_dir / "missing").string(), EOpenReason::kNoDevice},
        {(m_dir / "dangling").string(), EOpenReason::kNoDevice},
        {(m_dir / "file").string(), EOpenReason::kNotSerial},
        {"/dev/null", EOpenReason::kNotSerial},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(devices::FindOpenReason(c.path).m_kind, c.kind) << c.path;
}

TEST_F(OpenReason, HeldNamesTheProgramAndItsPid)
{
    // Must live until the reason has been found, as it is the process to be named.
    const CHoldingProcess holder(m_pty.SlaveName(), "line-holder");
    ASSERT_GT(holder.Pid(), 0);
    const devices::COpenReason reason = devices::FindOpenReason(m_pty.SlaveName());
    EXPECT_EQ(reason.m_kind, EOpenReason::kHeld);
    // Searches for the one entry, so further holders of the same pty do not fail the test.
    EXPECT_NE(std::ranges::find(reason.m_holders, devices::CHolder{int(holder.Pid()), "line-holder"}),
              reason.m_holders.end());
}

// The port type as sysfs gives it, looked up by the name the path leads to.
TEST_F(OpenReason, UartWithoutHardwareByItsPortType)
{
    const fs::path ttyClass = m_dir / "class";
    // The node files made here are empty regular files, so the answer can come only from the type
    // files in the test's own class folder: 0 means no hardware, 4 a real UART.
    for (const auto& [name, type] : {std::pair{"ttyS1", "0\n"}, std::pair{"ttyS0", "4\n"}}) {
        fs::create_directories(ttyClass / name);
        std::ofstream(ttyClass / name / "type") << type;
        std::ofstream(m_dir / name) << "";
    }
    fs::create_symlink(m_dir / "ttyS1", m_dir / "link-to-S1");
    EXPECT_TRUE(devices::IsUartWithoutHardware((m_dir / "ttyS1").string(), ttyClass.string()));
    EXPECT_TRUE(devices::IsUartWithoutHardware((m_dir / "link-to-S1").string(), ttyClass.string()));
    EXPECT_FALSE(devices::IsUartWithoutHardware((m_dir / "ttyS0").string(), ttyClass.string()));
    // The pty has no entry in that folder, and an unknown type must not count as missing hardware.
    EXPECT_FALSE(devices::IsUartWithoutHardware(m_pty.SlaveName(), ttyClass.string()));
}

// Root may open anything, so the look is taken as user nobody, from a child.
TEST_F(OpenReason, NoPermissionNamesTheOwningGroup)
{
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to become another user";
    // Shuts out everyone but owner and group, so that nobody, with all groups dropped, is refused.
    ASSERT_EQ(chmod(m_pty.SlaveName().c_str(), 0660), 0);
    struct stat st {};
    ASSERT_EQ(stat(m_pty.SlaveName().c_str(), &st), 0);
    // Carries the child's finding back, since its memory is not shared with the test.
    int result[2];
    ASSERT_EQ(pipe(result), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // Groups go first and the user last: after setuid the process may no longer change its
        // groups. On failure nothing is written, so the read below gets 0 bytes and the test
        // fails.
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
            _exit(1);
        const devices::COpenReason reason = devices::FindOpenReason(m_pty.SlaveName());
        const std::string text = std::to_string(int(reason.m_kind)) + " " + reason.m_strGroup + " " +
                                 std::to_string(int(reason.m_bInGroup));
        (void)!write(result[1], text.data(), text.size());
        // Ends the child on the spot; returning would run TearDown and the remaining tests a
        // second time.
        _exit(0);
    }
    // While the parent still held the write end, the read would never see the end of the pipe if
    // the child died without writing.
    close(result[1]);
    char text[256] = {};
    // One byte is left unread so that the zeroed array always ends the text.
    const ssize_t n = read(result[0], text, sizeof text - 1);
    close(result[0]);
    waitpid(child, nullptr, 0);
    ASSERT_GT(n, 0);
    const group* pGroup = getgrgid(st.st_gid);
    ASSERT_NE(pGroup, nullptr);
    // Kind, group name and membership joined by spaces; the final 0 says that the user is not in
    // the owning group.
    EXPECT_EQ(std::string(text), std::to_string(int(EOpenReason::kNoPermission)) + " " + pGroup->gr_name + " 0");
}

}  // namespace
