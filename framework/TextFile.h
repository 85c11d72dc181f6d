#pragma once
// A text file written as the platform's text mode writes it: each '\n' is stored as "\r\n",
// every other byte as it is.
//
// A regular file is replaced whole or not at all: the bytes go to a temporary file beside it,
// which Close renames over it once every byte and the close succeeded; a link is followed to
// the file it leads to, whose permissions and owner the new file keeps. The target itself is
// written, as it opens, where a rename would replace something else than its content: a node
// that is no regular file (a FIFO, a device, a terminal), a file with more than one name, a
// file whose owner the new one cannot be given, a folder where no temporary file can be made.
//
// A destination that takes no more for now (a FIFO whose reader does not read, a terminal held
// by flow control) holds a write until it takes more or the CWriteWatch given to Open is
// cancelled; how long that may be is the caller's to judge, from the watch's steps.
#include <string>
#include <string_view>

#include <QString>

#include "framework/FileError.h"

class CWriteWatch;

class CStdioFile {
public:
    CStdioFile() = default;
    CStdioFile(const CStdioFile&) = delete;
    CStdioFile& operator=(const CStdioFile&) = delete;
    // Discards what was not closed: a temporary file goes, the target stays as it was.
    ~CStdioFile();

    // Opens `path` for writing, creating the file if it is missing. Never waits: a FIFO
    // without a reader is a failed open (Generic). `pWatch`, when given, must outlive the file.
    FileError Open(const QString& path, CWriteWatch* pWatch = nullptr);
    // All of `bytes`, or DiskFull, as the framework reports any failed write whatever its
    // cause (a cancel included); Generic when nothing is open. After a failure every
    // further write fails and Close keeps the target as it was.
    FileError WriteString(std::string_view bytes);
    // All of `bytes` exactly as they are, '\n' included; errors as WriteString's.
    FileError Write(std::string_view bytes);
    // Ends the file: a replaced file takes its new content now. None also when nothing is open
    // or a write had failed; DiskFull when closing fails, whatever the cause.
    FileError Close();
    // Ends the file without replacing anything; what was written in place stays.
    void Discard();

private:
    FileError OpenInPlace(const std::string& target);
    bool WaitWritable() const;
    FileError Fail();

    int m_fd = -1;
    bool m_bFailed = false;
    std::string m_strTarget;  // the file a temporary one replaces at Close
    std::string m_strTemp;    // empty when the target is written in place
    CWriteWatch* m_pWatch = nullptr;
};
