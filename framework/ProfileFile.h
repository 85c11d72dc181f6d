#pragma once
// The profile's file on disk: what may be read as a profile, and the stamp that tells whether
// it can have changed since it was read.
#include <optional>
#include <string>

// Enough to tell a file apart from its earlier self: the same node, size and modification
// time to the nanosecond. An in-place write of the same size within one tick of the file
// system's clock keeps the stamp; that is the limit of what the stamp can see.
struct CFileStamp {
    unsigned long long m_nDevice = 0;
    unsigned long long m_nInode = 0;
    long long m_nSize = 0;
    long long m_nSeconds = 0;
    long long m_nNanoseconds = 0;

    bool operator==(const CFileStamp&) const = default;
};

// A profile larger than this is not a profile this program wrote: it is not read.
constexpr long long kMaxProfileSize = 4LL * 1024 * 1024;

struct CProfileFile {
    enum class EState {
        kMissing,   // nothing at the path: read as empty, may be created
        kUnusable,  // not a regular file, too large, unreadable, or a link leading nowhere
        kRead,
    };
    EState m_state = EState::kMissing;
    std::string m_strBytes;  // what was read
    CFileStamp m_stamp;      // of the file that was read
};

// The stamp of the file `path` leads to now; none when there is none or it cannot be seen.
std::optional<CFileStamp> StampOf(const std::string& path);

// Reads `path`, following links, when it leads to a regular file of at most kMaxProfileSize
// bytes. Never blocks on a FIFO and never reads a device.
CProfileFile ReadProfileFile(const std::string& path);
