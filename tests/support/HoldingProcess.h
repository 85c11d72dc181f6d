#pragma once
// Another process that holds a device as a port would: opened and locked (or put in exclusive
// mode, or both), under a program name of its own, from construction until destruction. It
// keeps nothing else of this process open, so it is a holder of the device alone, not the
// maker of a test line.
#include <string>

#include <sys/types.h>

class CHoldingProcess {
public:
    enum EHold { kLock = 1, kExclusive = 2 };

    CHoldingProcess(const std::string& path, const char* name, int hold = kLock);
    ~CHoldingProcess();
    CHoldingProcess(const CHoldingProcess&) = delete;
    CHoldingProcess& operator=(const CHoldingProcess&) = delete;

    // -1 when the process could not be started or did not get the device.
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_nRelease = -1;  // closing it ends the process
};
