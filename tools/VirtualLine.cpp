/*
 * Creates a pseudo-terminal pair and can expose its slave end through a symbolic link. Open must
 * succeed before Publish, which links to the slave path Open stored. Descriptors and link path
 * stay in members, so the destructor also cleans up after a partly failed Open.
 */
#include "tools/VirtualLine.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

namespace {

// Call straight after the failing call, before another one overwrites errno.
std::string SystemError(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

}  // namespace

CVirtualLine::~CVirtualLine()
{
    if (!m_strLinkPath.empty()) {
        std::error_code error;
        // A failed read yields an empty path, so a missing or replaced link is left alone.
        if (std::filesystem::read_symlink(m_strLinkPath, error) == m_strSlavePath)
            std::filesystem::remove(m_strLinkPath, error);
    }
    if (m_nSlaveFd >= 0)
        close(m_nSlaveFd);
    if (m_nMasterFd >= 0)
        close(m_nMasterFd);
}

bool CVirtualLine::Open(std::string& strError)
{
    termios raw{};
    cfmakeraw(&raw);
    raw.c_cflag |= CLOCAL | CREAD;
    char name[256] = {};
    if (openpty(&m_nMasterFd, &m_nSlaveFd, name, &raw, nullptr) != 0) {
        strError = SystemError("cannot make a pseudo-terminal pair");
        return false;
    }
    m_strSlavePath = name;
    for (int fd : {m_nMasterFd, m_nSlaveFd})
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    // ORing into the current flags keeps those already set.
    if (fcntl(m_nMasterFd, F_SETFL, fcntl(m_nMasterFd, F_GETFL) | O_NONBLOCK) != 0) {
        strError = SystemError("cannot make the master end non-blocking");
        return false;
    }
    return true;
}

bool CVirtualLine::Publish(const std::string& linkPath, std::string& strError)
{
    if (symlink(m_strSlavePath.c_str(), linkPath.c_str()) != 0) {
        strError = SystemError("cannot make the link " + linkPath);
        return false;
    }
    // Recorded only on success, so the destructor never removes an entry that was there before.
    m_strLinkPath = linkPath;
    return true;
}

}  // namespace sim
