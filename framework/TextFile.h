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

    // Creates the file or empties an existing one, for writing.
    FileError Open(const QString& path);
    // All of `bytes`, or the error that stopped the writing.
    FileError WriteString(const std::string& bytes);
    // None also when nothing is open.
    FileError Close();

private:
    int m_fd = -1;
};
