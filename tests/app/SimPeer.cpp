/*
 * Runs the simulated controller as a child process and talks to it through its standard output.
 * The constructor starts it and waits for its first line, which means that it serves; Stop ends it
 * and returns the line it prints last. ReadLine serves both and gives up after a silence, so a
 * mute child can't hang a test there. MapPort and ParseCounts stand apart: one writes a profile
 * entry, the other takes a counts line to pieces.
 */
#include "SimPeer.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "SpawnAttributes.h"
#include "framework/Profile.h"

extern char** environ;

namespace {

constexpr int kLineTimeoutMs = 5000;

// A line of `fd` without its line feed; what came before the time ran out or the file ended.
std::string ReadLine(int fd)
{
    std::string line;
    for (char c = 0;;) {
        pollfd entry{fd, POLLIN, 0};
        // The time limit starts anew with each byte. Reading single bytes leaves whatever follows
        // the line feed in the pipe for the next call.
        if (poll(&entry, 1, kLineTimeoutMs) <= 0 || read(fd, &c, 1) != 1 || c == '\n')
            return line;
        line += c;
    }
}

}  // namespace

CSimPeer::CSimPeer(const std::string& linkPath, const std::vector<std::string>& options)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    std::vector<std::string> args = {SIMCONTROLLER_PATH, "--link", linkPath};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawnattr_t attr;
    InitSpawnAttributes(attr);
    if (posix_spawn(&m_pid, argv[0], &actions, &attr, argv.data(), environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // With the parent's write end closed, the pipe ends when the controller exits, and ReadLine
    // returns at once instead of waiting out its limit.
    close(fds[1]);
    m_nOut = fds[0];
    // The device path comes once the link is there.
    m_bServing = m_pid > 0 && !ReadLine(m_nOut).empty();
}

CSimPeer::~CSimPeer()
{
    Stop();
}

std::string CSimPeer::Stop()
{
    std::string counts;
    if (m_pid > 0) {
        // The signal comes first, since the counts are printed in answer to it. A second call, as
        // from the destructor, finds no pid and returns an empty string.
        kill(m_pid, SIGTERM);
        counts = ReadLine(m_nOut);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    if (m_nOut >= 0)
        close(m_nOut);
    m_nOut = -1;
    return counts;
}

void MapPort(const std::string& configDir, int port, const std::string& device)
{
    CProfile(QString::fromStdString(configDir + "/parvolin.INI"))
        .WriteProfileString("PORTS", "COM" + std::to_string(port), device);
}

std::map<std::string, std::uint64_t> ParseCounts(const std::string& line)
{
    std::map<std::string, std::uint64_t> counts;
    std::istringstream words(line);
    for (std::string word; words >> word;) {
        const auto equals = word.find('=');
        // "requests=3" has its sign at 8, giving the name "requests" and the number 3. Words
        // without a sign are skipped.
        if (equals != std::string::npos)
            counts[word.substr(0, equals)] = std::stoull(word.substr(equals + 1));
    }
    return counts;
}
