#pragma once
// The program's profile: private-profile reads and writes on one file. A missing file, section
// or key gives the default; a write changes that key alone and replaces the file atomically,
// so a crash never leaves half a profile. Each call sees the file as it is then, and reads it
// only when it can have changed since the last call (see CFileStamp). Only a regular file is
// a profile: anything else at the path (a device, a FIFO, a link to one, a file larger than
// kMaxProfileSize) gives the defaults and is never written.
#include <optional>
#include <string>
#include <string_view>

#include <QString>

#include "framework/ProfileFile.h"

// parvolin.INI in the user's configuration directory ($XDG_CONFIG_HOME, else ~/.config).
QString ProfilePath();

class CProfile {
public:
    explicit CProfile(QString path);

    int GetProfileInt(const std::string& section, const std::string& key, int nDefault) const;
    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& strDefault) const;
    // False when the file could not be read or written, or the entry cannot be written
    // (see SetProfileValue); the file is then as it was.
    bool WriteProfileInt(const std::string& section, const std::string& key, int nValue);
    bool WriteProfileString(const std::string& section, const std::string& key,
                            const std::string& value);

    const QString& Path() const { return m_strPath; }

private:
    struct CReadFile {
        std::string m_strBytes;
        CFileStamp m_stamp;
    };

    // The file's bytes; empty for a missing file, nothing for one that is not a profile. They
    // stay valid until the next call.
    std::optional<std::string_view> ReadFile() const;

    QString m_strPath;
    mutable std::optional<CReadFile> m_lastRead;
};
