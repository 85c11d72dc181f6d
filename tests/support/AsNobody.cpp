/*
 * Forks a child that gives up root, runs the function and sends its text back through a pipe; the
 * parent accepts the text only when the child exits with status 0.
 */
#include "AsNobody.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

std::optional<std::string> RunAsNobody(const std::function<std::string()>& fn)
{
    int result[2];
    if (getuid() != 0 || pipe(result) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        close(result[0]);
        // Groups and gid go first: once setuid has dropped root, the process may no longer change
        // them.
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
            _exit(1);
        const std::string text = fn();
        (void)!write(result[1], text.data(), text.size());
        _exit(0);
    }
    // While this copy of the write end stayed open, the read loop below would never meet the end
    // of the pipe.
    close(result[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; child > 0 && (n = read(result[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, std::size_t(n));
    close(result[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}
