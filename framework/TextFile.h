#pragma once
// A text file written as the platform's text mode writes it: each '\n' is stored as "\r\n",
// every other byte as it is. Unbuffered: what WriteString reported written is in the file.
#include <string>

#include <QString>

#include "framework/FileError.h"

class CStdioFile {
public:
    CStdioFile() = default;
    CStdioFile(const CStdioFile&) = delete;
    CStdioFile& operator=(const CStdioFile&) = delete;
    ~CStdioFile();

    // Creates the file or empties an existing one, for writing. Never waits: a FIFO without a
    // reader is a failed open (Generic).
    FileError Open(const QString& path);
    // All of `bytes`, or DiskFull, as the framework reports any failed write whatever its
    // cause; Generic when nothing is open.
    FileError WriteString(const std::string& bytes);
    // All of `bytes` exactly as they are, '\n' included; errors as WriteString's.
    FileError Write(const std::string& bytes);
    // None also when nothing is open; DiskFull when closing fails, whatever the cause.
    FileError Close();

private:
    int m_fd = -1;
};
