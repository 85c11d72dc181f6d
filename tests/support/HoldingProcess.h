#pragma once
// Another process that holds a device as a port would: opened and locked (or put in exclusive
// mode, or both), under a program name of its own, from construction until destruction. It
// keeps nothing else of this process open, so it is a holder of the device alone, not the
// maker of a test line.
#include <string>

#include <sys/types.h>

// A program puts the device in exclusive mode and is ended by a signal it does not handle, so
// the mode stays while the line's other side is open. False when that did not come about.
bool LeaveExclusiveByAnEndedProgram(const std::string& path);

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
