#include "framework/ProfileFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

CFileStamp Stamp(const struct stat& st)
{
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

bool Missing(const std::string& path)
{
    struct stat st{};
    return lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

// All of `fd` up to kMaxProfileSize bytes; none when reading fails or there is more (a file
// that grows while it is read, or one whose size says nothing, as in /proc).
std::optional<std::string> ReadCapped(int fd, long long nSizeHint)
{
    std::string bytes;
    bytes.reserve(std::size_t(nSizeHint) + 1);
    char chunk[65536];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || bytes.size() + std::size_t(n) > std::size_t(kMaxProfileSize))
            return std::nullopt;
        if (n == 0)
            return bytes;
        bytes.append(chunk, std::size_t(n));
    }
}

}  // namespace

std::optional<CFileStamp> StampOf(const std::string& path)
{
    struct stat st{};
    if (stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return Stamp(st);
}

CProfileFile ReadProfileFile(const std::string& path)
{
    CProfileFile file;
    // Non-blocking, so that opening a FIFO returns at once; it is then refused as any other
    // node that is not a regular file.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        file.m_state = Missing(path) ? CProfileFile::EState::kMissing : CProfileFile::EState::kUnusable;
        return file;
    }
    struct stat st{};
    file.m_state = CProfileFile::EState::kUnusable;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxProfileSize) {
        if (std::optional<std::string> bytes = ReadCapped(fd, st.st_size)) {
            file.m_state = CProfileFile::EState::kRead;
            file.m_strBytes = std::move(*bytes);
            file.m_stamp = Stamp(st);
        }
    }
    close(fd);
    return file;
}
