/*
 * Forks children that open a device by path and take hold of it. The lasting holder is tied to its
 * maker by two pipes: one brings back a single byte telling whether the hold succeeded, the other
 * carries no data, and its closing lets the child exit. The constructor therefore returns only
 * once the device is held or the attempt has failed.
 */
#include "HoldingProcess.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>

namespace {

// Every descriptor from 3 up but `keepA` and `keepB`.
void CloseAllBut(int keepA, int keepB)
{
    // With 7 and 4 kept, this closes 3, then 5 to 6, then 8 upward. A range that comes out
    // reversed, such as 3 to 2 when the lower one is 3, is refused and closes nothing.
    const auto [low, high] = std::minmax(keepA, keepB);
    close_range(3, unsigned(low) - 1, 0);
    close_range(unsigned(low) + 1, unsigned(high) - 1, 0);
    close_range(unsigned(high) + 1, ~0U, 0);
}

bool Hold(int fd, int hold)
{
    return fd >= 0 && (!(hold & CHoldingProcess::kLock) || flock(fd, LOCK_EX | LOCK_NB) == 0) &&
           (!(hold & CHoldingProcess::kExclusive) || ioctl(fd, TIOCEXCL) == 0);
}

}  // namespace

bool LeaveExclusiveByAnEndedProgram(const std::string& path)
{
    const pid_t pid = fork();
    if (pid == 0) {
        close_range(3, ~0U, 0);  // nothing of this process, the line's master included
        const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0 || ioctl(fd, TIOCEXCL) != 0)
            _exit(1);
        signal(SIGTERM, SIG_DFL);
        raise(SIGTERM);
        _exit(1);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
}

CHoldingProcess::CHoldingProcess(const std::string& path, const char* name, int hold)
{
    int ready[2], release[2];
    if (pipe(ready) != 0)
        return;
    if (pipe(release) != 0) {
        close(ready[0]);
        close(ready[1]);
        return;
    }
    m_pid = fork();
    if (m_pid == 0) {
        prctl(PR_SET_NAME, name);
        CloseAllBut(ready[1], release[0]);
        const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        const char c = Hold(fd, hold) ? 1 : 0;
        (void)!write(ready[1], &c, 1);
        // Blocks until the parent closes its end; the copy of that end inherited here had to be
        // closed first, or the read would wait on itself.
        char end = 0;
        (void)!read(release[0], &end, 1);
        _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    m_nRelease = release[1];
    char c = 0;
    // A child that ended without answering leaves no byte to read, which counts as a failed hold;
    // it is reaped here, so the destructor finds nothing to do.
    if (m_pid > 0 && (read(ready[0], &c, 1) != 1 || c != 1)) {
        close(m_nRelease);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        m_nRelease = -1;
    }
    close(ready[0]);
}

CHoldingProcess::~CHoldingProcess()
{
    // Must come before the wait, since the child exits only when this end closes.
    if (m_nRelease >= 0)
        close(m_nRelease);
    if (m_pid > 0)
        waitpid(m_pid, nullptr, 0);
}
