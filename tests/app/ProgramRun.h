#pragma once
// The program started as a process of its own, its output gathered, its end awaited.
#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

struct CProgramRun {
    pid_t m_pid = -1;
    int m_nOut = -1;  // the read ends of its standard output and error
    int m_nErr = -1;
};

// Starts `program` with `args` and `env` added to this process's environment, the stop
// signals at their defaults and unblocked.
CProgramRun StartProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env);

// What is left on `fd` until its writer closes it or `timeout` passes.
std::string ReadToEnd(int fd, std::chrono::milliseconds timeout);

// Waits at most `timeout` for the run to end and returns its wait status; a run still going
// then is killed, and -1 is returned.
int WaitForEnd(CProgramRun& run, std::chrono::milliseconds timeout);
