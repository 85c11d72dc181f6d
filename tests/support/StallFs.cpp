// A file system in user space that shows a folder as it is, except that no write to a file ever
// completes: it waits until it is interrupted, as a disk that has stopped answering would hold
// a writer (a network share whose server went away). For tests of a program that must not wait
// with it.
//
//   parvolin_stall_fs FOLDER MOUNTPOINT -f
#define FUSE_USE_VERSION 31
#include <fuse3/fuse.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

std::string g_folder;

std::string Real(const char* path)
{
    return g_folder + path;
}

int Result(int n)
{
    return n < 0 ? -errno : n;
}

int GetAttr(const char* path, struct stat* st, fuse_file_info*)
{
    return Result(::lstat(Real(path).c_str(), st));
}

int Access(const char* path, int mode)
{
    return Result(::access(Real(path).c_str(), mode));
}

int ReadDir(const char* path, void* buf, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags)
{
    DIR* dir = ::opendir(Real(path).c_str());
    if (!dir)
        return -errno;
    while (dirent* entry = ::readdir(dir))
        fill(buf, entry->d_name, nullptr, 0, fuse_fill_dir_flags(0));
    ::closedir(dir);
    return 0;
}

int Open(const char* path, fuse_file_info* fi)
{
    const int fd = ::open(Real(path).c_str(), fi->flags);
    fi->fh = std::uint64_t(fd);
    return fd < 0 ? -errno : 0;
}

int Create(const char* path, mode_t mode, fuse_file_info* fi)
{
    const int fd = ::open(Real(path).c_str(), fi->flags, mode);
    fi->fh = std::uint64_t(fd);
    return fd < 0 ? -errno : 0;
}

int Read(const char*, char* buf, size_t size, off_t offset, fuse_file_info* fi)
{
    return Result(int(::pread(int(fi->fh), buf, size, offset)));
}

// Never completes: only an interrupt of the writer ends it.
int Write(const char*, const char*, size_t, off_t, fuse_file_info*)
{
    while (!fuse_interrupted())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return -EINTR;
}

int Release(const char*, fuse_file_info* fi)
{
    return Result(::close(int(fi->fh)));
}

int Rename(const char* from, const char* to, unsigned int)
{
    return Result(::rename(Real(from).c_str(), Real(to).c_str()));
}

int Unlink(const char* path)
{
    return Result(::unlink(Real(path).c_str()));
}

int MkDir(const char* path, mode_t mode)
{
    return Result(::mkdir(Real(path).c_str(), mode));
}

int Chmod(const char* path, mode_t mode, fuse_file_info*)
{
    return Result(::chmod(Real(path).c_str(), mode));
}

// Interrupts reach a waiting request, so that the writer's end ends its write.
void* Init(fuse_conn_info*, fuse_config* cfg)
{
    cfg->intr = 1;
    return nullptr;
}

int StatFs(const char* path, struct statvfs* st)
{
    return Result(::statvfs(Real(path).c_str(), st));
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FOLDER MOUNTPOINT [FUSE options]\n", argv[0]);
        return 2;
    }
    g_folder = argv[1];
    fuse_operations ops{};
    ops.getattr = GetAttr;
    ops.access = Access;
    ops.readdir = ReadDir;
    ops.open = Open;
    ops.create = Create;
    ops.read = Read;
    ops.write = Write;
    ops.release = Release;
    ops.rename = Rename;
    ops.unlink = Unlink;
    ops.mkdir = MkDir;
    ops.chmod = Chmod;
    ops.statfs = StatFs;
    ops.init = Init;
    // The folder is taken out of the arguments that the library reads.
    argv[1] = argv[0];
    return fuse_main(argc - 1, argv + 1, &ops, nullptr);
}
