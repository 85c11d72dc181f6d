#include "framework/TextFile.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include <QFile>

CStdioFile::~CStdioFile()
{
    Close();
}

FileError CStdioFile::Open(const QString& path)
{
    Close();
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking, so that a FIFO without a reader fails at once (ENXIO) instead of holding
    // the window until one comes; writing then blocks as for any file.
    m_fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (m_fd < 0)
        return FileErrorFromErrno(errno);
    if (::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        const int nErrno = errno;
        Close();
        return FileErrorFromErrno(nErrno);
    }
    return FileError::None;
}

FileError CStdioFile::WriteString(const std::string& bytes)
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

FileError CStdioFile::Write(const std::string& text)
{
    if (m_fd < 0)
        return FileError::Generic;
    std::size_t nDone = 0;
    while (nDone < text.size()) {
        const ssize_t n = ::write(m_fd, text.data() + nDone, text.size() - nDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FileError::DiskFull;
        nDone += std::size_t(n);
    }
    return FileError::None;
}

FileError CStdioFile::Close()
{
    if (m_fd < 0)
        return FileError::None;
    const int nResult = ::close(m_fd);
    m_fd = -1;
    // After EINTR the descriptor is closed all the same on Linux.
    if (nResult < 0 && errno != EINTR)
        return FileError::DiskFull;
    return FileError::None;
}
