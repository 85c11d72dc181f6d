// parvolin-simcontroller: a simulated controller on a virtual serial line of its own.
//
//   parvolin-simcontroller [--link PATH] [--counts FILE] [--stay] [--slave N] [--unit N]
//                          [--baud R] [fault options]   (see --help)
//
// Prints the path of the line's device end on one line of standard output, publishes it as a
// symbolic link at PATH when asked, and serves MODBUS RTU slave 1 and Omron Host Link unit 00
// (or those it is told) there until SIGINT, SIGTERM or SIGHUP, or until its parent process ends (unless told to
// stay). The link is removed
// on the way out, and the counts of what it did go to standard output and to FILE. When a
// person reads standard output (a terminal), a second line says what to do with the path; a
// script reading it gets the path alone.
#include "tools/Options.h"
#include "tools/SimController.h"
#include "tools/VirtualLine.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <vector>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// The stop signals, delivered through a descriptor that the serving loop polls; unless it is
// to stay, the parent's end is made one of them. -1 when the set-up fails or the parent it was
// to end with has already gone.
int StopSignalFd(bool bStay)
{
    const pid_t parent = getppid();
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&signals, signal);
    if (sigprocmask(SIG_BLOCK, &signals, nullptr) != 0)
        return -1;
    if (!bStay && (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent))
        return -1;
    return signalfd(-1, &signals, SFD_CLOEXEC);
}

void PrintHint(const std::string& strPath)
{
    std::printf("Put COM1=%s under [PORTS] in ~/.config/parvolin.INI, start parvolin and press "
                "OK on COM1; Ctrl+C here ends the controller.\n",
                strPath.c_str());
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "parvolin-simcontroller: %s\n", message.c_str());
    return 1;
}

// Writes `text` to `path` without ever waiting: a FIFO with no reader, or one whose reader
// does not read, fails at once instead of holding the way out.
bool WriteWithoutWaiting(const std::string& path, const std::string& text)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
    const int writeError = errno;
    const bool closed = close(fd) == 0;
    if (!written)
        errno = writeError;
    return written && closed;
}

// The counts on standard output and, when asked, in `path`; false when the file fails.
bool ReportCounts(const sim::SimCounts& counts, const std::string& path)
{
    const std::string text = sim::CountsText(counts) + "\n";
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    return path.empty() || WriteWithoutWaiting(path, text);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const sim::ParsedOptions parsed = sim::ParseOptions(args);
    if (!parsed.m_strError.empty()) {
        std::fprintf(stderr, "%sparvolin-simcontroller: %s\n", sim::UsageText().c_str(),
                     parsed.m_strError.c_str());
        return 2;
    }
    if (parsed.m_bHelp) {
        std::fputs(sim::UsageText().c_str(), stdout);
        return 0;
    }
    const sim::SimOptions& options = parsed.m_options;
    const int stopFd = StopSignalFd(options.m_bStay);
    if (stopFd < 0)
        return Fail("cannot watch for stop signals, or the parent has gone");
    std::string error;
    sim::CVirtualLine line;
    if (!line.Open(error))
        return Fail(error);
    const auto controller = sim::CSimController::Create(line.MasterFd(), options.m_faults,
                                                            options.m_identity, error);
    if (!controller)
        return Fail(error);
    if (!options.m_strLink.empty() && !line.Publish(options.m_strLink, error))
        return Fail(error);
    std::printf("%s\n", line.SlavePath().c_str());
    if (isatty(STDOUT_FILENO))
        PrintHint(options.m_strLink.empty() ? line.SlavePath() : options.m_strLink);
    std::fflush(stdout);
    const bool served = controller->Run(stopFd, error);
    if (!ReportCounts(controller->Counts(), options.m_strCounts))
        return Fail("cannot write the counts to " + options.m_strCounts + ": "
                    + std::strerror(errno));
    return served ? 0 : Fail(error);
}
