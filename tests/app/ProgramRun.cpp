/*
 * Runs a child program with its standard output and error led into two pipes, and hands the caller
 * the process id and both read ends. ReadToEnd collects one pipe up to a deadline; WaitForEnd
 * reaps or kills the child, closes the read ends and resets the record. Output therefore has to be
 * read before WaitForEnd is called.
 */
#include "ProgramRun.h"

#include "SpawnAttributes.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

CProgramRun StartProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env)
{
    int out[2], err[2];
    // Close-on-exec keeps the pipe ends themselves out of the child; the copies made by dup2 lose
    // the flag and stay open.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawnattr_t attr;
    InitSpawnAttributes(attr);
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    // The added variables come first, so a lookup that takes the first match prefers them to
    // inherited ones.
    std::vector<std::string> envStrings(env);
    for (char** p = environ; *p; ++p)
        envStrings.emplace_back(*p);
    std::vector<char*> argv, envp;
    for (std::string& s : argStrings)
        argv.push_back(s.data());
    for (std::string& s : envStrings)
        envp.push_back(s.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    CProgramRun run;
    if (posix_spawn(&run.m_pid, program.c_str(), &actions, &attr, argv.data(), envp.data()) != 0)
        run.m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // While this process held a write end, the reader would never see the end of the output.
    close(out[1]);
    close(err[1]);
    run.m_nOut = out[0];
    run.m_nErr = err[0];
    return run;
}

std::string ReadToEnd(int fd, std::chrono::milliseconds timeout)
{
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The time left is worked out anew each round, so `timeout` bounds the whole read, not
        // each chunk.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd pfd{fd, POLLIN, 0};
        char buffer[4096];
        ssize_t n = 0;
        if (left.count() <= 0 || poll(&pfd, 1, int(left.count())) <= 0
            || (n = read(fd, buffer, sizeof buffer)) <= 0)
            return text;
        text.append(buffer, std::size_t(n));
    }
}

int WaitForEnd(CProgramRun& run, std::chrono::milliseconds timeout)
{
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (waitpid(run.m_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(run.m_pid, SIGKILL);
            // The killed child is still waited for, or it would remain as a zombie.
            waitpid(run.m_pid, nullptr, 0);
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    close(run.m_nOut);
    close(run.m_nErr);
    run = {};
    return status;
}
