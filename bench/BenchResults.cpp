/*
 * Turns figures into result lines and reads the environment switches; Report opens and closes its
 * file per line, so children forked by Apart append to the same table.
 */
#include "BenchResults.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace bench {

Verdict Judge(bool bMet)
{
    return bMet ? Verdict::Met : Verdict::Missed;
}

bool Report(const std::string& section, const std::string& measure, const std::string& figure,
            const std::string& goal, Verdict verdict)
{
    // Indexed by the enum's value, so the order must follow Verdict's declaration.
    const char* verdicts[] = {"-", "met", "MISSED"};
    const std::string line = section + '\t' + measure + '\t' + figure + '\t' + goal + '\t' +
                             verdicts[static_cast<int>(verdict)] + '\n';
    const char* path = std::getenv("PARVOLIN_BENCH_RESULTS");
    // A variable set to nothing counts as unset.
    if (!path || !*path)
        return std::fputs(line.c_str(), stdout) >= 0;
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "a"), &std::fclose);
    return file && std::fputs(line.c_str(), file.get()) >= 0;
}

std::string Fixed(double value, int nDecimals)
{
    char text[64];
    // Text beyond 63 characters is cut off.
    std::snprintf(text, sizeof text, "%.*f", nDecimals, value);
    return text;
}

namespace {

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && std::strcmp(value, "1") == 0;
}

}  // namespace

bool Quick()
{
    return IsSet("BENCH_QUICK");
}

bool Full()
{
    return IsSet("BENCH_FULL");
}

void Apart(const std::function<void()>& measure)
{
    // Text still buffered at the fork would be printed twice, by child and parent.
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        measure();
        // Flushes the child's own stdout, which _exit would lose.
        std::exit(0);
    }
    if (child > 0)
        ::waitpid(child, nullptr, 0);
}

}  // namespace bench
