#include "framework/TextFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>

#include "framework/WriteWatch.h"

namespace {

// As many links as the kernel follows in one path before it gives ELOOP.
constexpr int kMaxLinks = 40;

// The file `path` leads to: each link's target in turn, a relative one read from the link's
// folder. A path that leads nowhere is the name a new file would take.
std::string FollowLinks(std::string path)
{
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat st{};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::string target(std::size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || std::size_t(n) >= target.size())
            return path;
        target.resize(std::size_t(n));
        const std::size_t nSlash = path.rfind('/');
        path = target.front() == '/' || nSlash == std::string::npos ? target
                                                                    : path.substr(0, nSlash + 1) + target;
    }
    return path;
}

// A new file beside `target`, open for writing, with the permissions and owner of `existing`
// when it is given; -1 when none can be made so.
int CreateTempBeside(const std::string& target, const struct stat* pExisting, std::string& temp)
{
    const std::size_t nSlash = target.rfind('/');
    const std::string folder = nSlash == std::string::npos ? std::string() : target.substr(0, nSlash + 1);
    // A name the folder cannot hold is left to the open in place, which tells why.
    const long nNameMax = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    if (target.empty() || target.back() == '/' || (nNameMax > 0 && long(target.size() - folder.size()) > nNameMax))
        return -1;
    for (int nTry = 0; nTry < 16; ++nTry) {
        char name[32];
        std::snprintf(name, sizeof name, ".parvolin-%08x", QRandomGenerator::global()->generate());
        temp = folder + name;
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return -1;
        // The owner first: giving a file away clears its set-id bits.
        if (!pExisting || (::fchown(fd, pExisting->st_uid, pExisting->st_gid) == 0 &&
                           ::fchmod(fd, pExisting->st_mode & 07777) == 0))
            return fd;
        ::close(fd);
        ::unlink(temp.c_str());
        return -1;
    }
    return -1;
}

}  // namespace

CStdioFile::~CStdioFile()
{
    Discard();
}

FileError CStdioFile::Open(const QString& path, CWriteWatch* pWatch)
{
    Close();
    m_pWatch = pWatch;
    m_bFailed = false;
    const std::string target = FollowLinks(QFile::encodeName(path).toStdString());
    struct stat st{};
    const bool bExists = ::stat(target.c_str(), &st) == 0;
    // Renaming over any other node would replace the node, and over a file with other names
    // would part it from them.
    if (bExists && (!S_ISREG(st.st_mode) || st.st_nlink > 1))
        return OpenInPlace(target);
    // A file the user may not write is not replaced either: the open says why, as before.
    if (bExists) {
        const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            return FileErrorFromErrno(errno);
        ::close(fd);
    }
    m_fd = CreateTempBeside(target, bExists ? &st : nullptr, m_strTemp);
    if (m_fd < 0) {
        m_strTemp.clear();
        return OpenInPlace(target);
    }
    m_strTarget = target;
    return FileError::None;
}

FileError CStdioFile::OpenInPlace(const std::string& target)
{
    // Non-blocking, so that a FIFO without a reader fails at once (ENXIO) instead of waiting
    // for one, and a destination that takes no more makes the write wait where it can stop.
    m_fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    return m_fd < 0 ? FileErrorFromErrno(errno) : FileError::None;
}

FileError CStdioFile::WriteString(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 16);
    for (char c : bytes) {
        if (c == '\n')
            text += '\r';
        text += c;
    }
    return Write(text);
}

FileError CStdioFile::Write(std::string_view text)
{
    if (m_fd < 0)
        return FileError::Generic;
    std::size_t nDone = 0;
    while (nDone < text.size()) {
        if (m_bFailed || (m_pWatch && m_pWatch->Cancelled()))
            return Fail();
        const ssize_t n = ::write(m_fd, text.data() + nDone, text.size() - nDone);
        if (n > 0) {
            nDone += std::size_t(n);
            if (m_pWatch)
                m_pWatch->Step(std::uint64_t(n));
        } else if (n < 0 && errno == EAGAIN) {
            if (!WaitWritable())
                return Fail();
        } else if (!(n < 0 && errno == EINTR)) {
            return Fail();
        }
    }
    return FileError::None;
}

// Until the destination takes more, or the watch is cancelled.
bool CStdioFile::WaitWritable() const
{
    pollfd fds[2] = {{m_fd, POLLOUT, 0}, {m_pWatch ? m_pWatch->Fd() : -1, POLLIN, 0}};
    // Interrupted: the caller tries the write again.
    if (::poll(fds, 2, -1) < 0)
        return errno == EINTR;
    return fds[1].revents == 0;
}

FileError CStdioFile::Fail()
{
    m_bFailed = true;
    return FileError::DiskFull;
}

FileError CStdioFile::Close()
{
    if (m_fd < 0)
        return FileError::None;
    if (m_bFailed) {
        Discard();
        return FileError::None;
    }
    const bool bReplace = !m_strTemp.empty();
    // The bytes must be on the disk before the file they replace is gone.
    bool bWritten = !bReplace || ::fdatasync(m_fd) == 0;
    // After EINTR the descriptor is closed all the same on Linux.
    if (::close(m_fd) < 0 && errno != EINTR)
        bWritten = false;
    m_fd = -1;
    if (bReplace && (!bWritten || ::rename(m_strTemp.c_str(), m_strTarget.c_str()) != 0)) {
        bWritten = false;
        ::unlink(m_strTemp.c_str());
    }
    m_strTemp.clear();
    return bWritten ? FileError::None : FileError::DiskFull;
}

void CStdioFile::Discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_strTemp.empty())
        ::unlink(m_strTemp.c_str());
    m_strTemp.clear();
}
