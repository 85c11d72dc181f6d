/*
 * Runs tshark as a child process and turns its standard output into lines. Both public functions
 * go through one runner, which builds the argument and environment arrays, spawns the program with
 * a pipe as its output, reads that to the end and then collects the exit status. Any result but a
 * normal exit with 0 counts as failure, so partial output is never handed out.
 */
#include "Tshark.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

extern char** environ;

namespace tshark {

namespace {

constexpr const char* kProgram = "tshark";

// Runs tshark with `arguments`, its standard output into `out`; its exit status, -1 when it
// could not be started.
int Run(const std::vector<std::string>& arguments, std::string& out)
{
    // A folder that does not exist: tshark then reads no preferences and writes none.
    const std::string configDir = std::filesystem::temp_directory_path() / "parvolin-no-wireshark-config";
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
    environment.push_back("WIRESHARK_CONFIG_DIR=" + configDir);
    std::vector<char*> argv{const_cast<char*>(kProgram)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // Pointers are taken only now that `environment` is complete, because a later push_back could
    // move the strings they point into.
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's output is tied to the pipe before both original descriptors are closed there;
    // the duplicate keeps the pipe open.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, kProgram, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to go, or the loop below would never see the end of the output.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return -1;
    }
    char buffer[4096];
    // Reading comes before waiting: a child with more output than the pipe holds would block in
    // its write and never exit.
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, std::size_t(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool Installed()
{
    std::string out;
    // The version text is dropped; a program that cannot be started gives a nonzero result too.
    return Run({"--version"}, out) == 0;
}

std::optional<std::vector<std::string>> Fields(const std::string& path, const std::vector<std::string>& options,
                                               const std::vector<std::string>& fields)
{
    std::vector<std::string> arguments{"-r", path};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), {"-T", "fields"});
    for (const std::string& field : fields) arguments.insert(arguments.end(), {"-e", field});
    std::string out;
    if (Run(arguments, out) != 0) return std::nullopt;
    std::vector<std::string> lines;
    // "a\nb\n" gives "a" and "b" with no empty line after them, while an empty line in between is
    // kept, so lines still match packets. A last line without a line break is taken up to the end.
    for (std::size_t nAt = 0; nAt < out.size();) {
        const std::size_t nEnd = out.find('\n', nAt);
        lines.push_back(out.substr(nAt, nEnd - nAt));
        nAt = nEnd == std::string::npos ? out.size() : nEnd + 1;
    }
    return lines;
}

}  // namespace tshark
