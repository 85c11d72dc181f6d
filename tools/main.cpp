// parvolin-simcontroller: a simulated controller on a virtual serial line of its own.
//
//   parvolin-simcontroller [--link PATH]
//
// Prints the path of the line's device end on one line of standard output, publishes it as a
// symbolic link at PATH when asked, and serves MODBUS RTU slave 1 and Omron Host Link unit 00
// there until SIGINT, SIGTERM or SIGHUP, or until its parent process ends. The link is removed
// on the way out. When a person reads standard output (a terminal), a second line says what to
// do with the path; a script reading it gets the path alone.
#include "tools/SimController.h"
#include "tools/VirtualLine.h"

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

constexpr const char* kUsage =
    "usage: parvolin-simcontroller [--link PATH]\n"
    "A simulated controller on a virtual serial line: MODBUS RTU slave 1 and Omron Host Link\n"
    "unit 00. Prints the line's device path and serves it until interrupted (Ctrl+C).\n"
    "\n"
    "  --link PATH   also publish the device path as a symbolic link at PATH\n"
    "  -h, --help    print this help and exit\n";

struct Options {
    std::string m_strLink;
    bool m_bHelp = false;
};

std::optional<Options> ParseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--link" && i + 1 < argc)
            options.m_strLink = argv[++i];
        else if (arg == "--help" || arg == "-h")
            options.m_bHelp = true;
        else
            return std::nullopt;
    }
    return options;
}

// The stop signals, delivered through a descriptor that the serving loop polls; the parent's
// end is made one of them. -1 when the set-up fails or the parent has already gone.
int StopSignalFd()
{
    const pid_t parent = getppid();
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&signals, signal);
    if (sigprocmask(SIG_BLOCK, &signals, nullptr) != 0
        || prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent)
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

}  // namespace

int main(int argc, char** argv)
{
    const auto options = ParseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    if (options->m_bHelp) {
        std::printf("%s", kUsage);
        return 0;
    }
    const int stopFd = StopSignalFd();
    if (stopFd < 0)
        return Fail("cannot watch for stop signals, or the parent has gone");
    std::string error;
    sim::CVirtualLine line;
    if (!line.Open(error))
        return Fail(error);
    const auto controller = sim::CSimController::Create(line.MasterFd(), error);
    if (!controller)
        return Fail(error);
    if (!options->m_strLink.empty() && !line.Publish(options->m_strLink, error))
        return Fail(error);
    std::printf("%s\n", line.SlavePath().c_str());
    if (isatty(STDOUT_FILENO))
        PrintHint(options->m_strLink.empty() ? line.SlavePath() : options->m_strLink);
    std::fflush(stdout);
    if (!controller->Run(stopFd, error))
        return Fail(error);
    return 0;
}
