#pragma once
// A virtual serial line: a pseudo-terminal pair whose master end the controller serves on,
// while a program under test opens the slave end as its serial port. The slave end is kept
// open here too, so the master never sees a hang-up while no program has the port open.
#include <string>

namespace sim {

class CVirtualLine {
public:
    CVirtualLine() = default;
    CVirtualLine(const CVirtualLine&) = delete;
    CVirtualLine& operator=(const CVirtualLine&) = delete;
    // Removes the published link, if it still points at this line, and closes both ends.
    ~CVirtualLine();

    // Makes the pair, both ends raw (no echo, no translation), the master non-blocking.
    bool Open(std::string& strError);

    // Publishes the slave's path as a symbolic link at `linkPath`; fails when anything
    // exists there already, which is left as it is.
    bool Publish(const std::string& linkPath, std::string& strError);

    int MasterFd() const { return m_nMasterFd; }
    const std::string& SlavePath() const { return m_strSlavePath; }

private:
    int m_nMasterFd = -1;
    int m_nSlaveFd = -1;
    std::string m_strSlavePath;
    std::string m_strLinkPath;
};

}  // namespace sim
