/*
 * A forked child opens and locks the path, reports the outcome as one byte, then blocks on a
 * second pipe. The constructor waits for that byte, so it returns with the lock held or the
 * attempt given up.
 */
#include "HoldingProcess.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

CHoldingProcess::CHoldingProcess(const std::string& path, const char* name)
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
        const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        const char c = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 1 : 0;
        (void)!write(ready[1], &c, 1);
        char end = 0;
        // Without this, the child's own copy of the write end would keep its read from ever seeing
        // end of file.
        close(release[1]);
        (void)!read(release[0], &end, 1);
        _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    m_nRelease = release[1];
    char c = 0;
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
    if (m_nRelease >= 0)
        close(m_nRelease);
    if (m_pid > 0)
        waitpid(m_pid, nullptr, 0);
}
