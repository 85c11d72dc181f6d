/*
 * Reads and writes single entries of a profile through one cached copy of the file's bytes. Reads
 * and writes alike start in ReadFile, which compares the cached stamp and rereads the file when it
 * differs; FindProfileValue or SetProfileValue then works on those bytes. A write builds the whole
 * new text in memory and puts it in place through QSaveFile, leaving the cache to be replaced at
 * the next call.
 */
#include "framework/Profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "framework/ProfileText.h"

QString ProfilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/parvolin.INI");
}

CProfile::CProfile(QString path) : m_strPath(std::move(path)) {}

std::optional<std::string_view> CProfile::ReadFile() const
{
    const std::string path = QFile::encodeName(m_strPath).toStdString();
    // A file that has gone has no stamp, which never equals the kept one, so it is looked up
    // again.
    if (m_lastRead && StampOf(path) == m_lastRead->m_stamp)
        return m_lastRead->m_strBytes;
    m_lastRead.reset();
    CProfileFile file = ReadProfileFile(path);
    switch (file.m_state) {
    case CProfileFile::EState::kMissing:
        // Missing is not a failure: the empty text lets a write create the file.
        return std::string_view();
    case CProfileFile::EState::kUnusable:
        return std::nullopt;
    case CProfileFile::EState::kRead:
        break;
    }
    m_lastRead = CReadFile{std::move(file.m_strBytes), file.m_stamp};
    return m_lastRead->m_strBytes;
}

int CProfile::GetProfileInt(const std::string& section, const std::string& key, int nDefault) const
{
    const std::optional<std::string_view> file = ReadFile();
    if (!file)
        return nDefault;
    const std::optional<std::string> value = FindProfileValue(*file, section, key);
    // A key that is there never gives the default: "x3" reads as 0.
    return value ? ParseProfileInt(*value) : nDefault;
}

std::string CProfile::GetProfileString(const std::string& section, const std::string& key,
                                       const std::string& strDefault) const
{
    const std::optional<std::string_view> file = ReadFile();
    if (!file)
        return strDefault;
    return FindProfileValue(*file, section, key).value_or(strDefault);
}

bool CProfile::WriteProfileInt(const std::string& section, const std::string& key, int nValue)
{
    return WriteProfileString(section, key, std::to_string(nValue));
}

bool CProfile::WriteProfileString(const std::string& section, const std::string& key,
                                  const std::string& value)
{
    const std::optional<std::string_view> file = ReadFile();
    if (!file)
        return false;
    const std::optional<std::string> updated = SetProfileValue(*file, section, key, value);
    if (!updated)
        return false;
    if (!QDir().mkpath(QFileInfo(m_strPath).absolutePath()))
        return false;
    QSaveFile out(m_strPath);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const auto nSize = qint64(updated->size());
    // Until commit succeeds the old file stands; an early return drops the temporary one.
    return out.write(updated->data(), nSize) == nSize && out.commit();
}
