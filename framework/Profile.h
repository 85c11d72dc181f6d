#pragma once
// The program's profile: private-profile reads and writes on one file. A missing file, section
// or key gives the default; a write changes that key alone and replaces the file atomically,
// so a crash never leaves half a profile.
#include <optional>
#include <string>

#include <QString>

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
    // The file's bytes; empty for a missing file, nothing for one that cannot be read.
    std::optional<std::string> ReadFile() const;

    QString m_strPath;
};
