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

std::optional<std::string> CProfile::ReadFile() const
{
    QFile file(m_strPath);
    if (!file.exists())
        return std::string();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes.toStdString();
}

int CProfile::GetProfileInt(const std::string& section, const std::string& key, int nDefault) const
{
    const std::optional<std::string> file = ReadFile();
    if (!file)
        return nDefault;
    const std::optional<std::string> value = FindProfileValue(*file, section, key);
    return value ? ParseProfileInt(*value) : nDefault;
}

std::string CProfile::GetProfileString(const std::string& section, const std::string& key,
                                       const std::string& strDefault) const
{
    const std::optional<std::string> file = ReadFile();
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
    const std::optional<std::string> file = ReadFile();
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
    return out.write(updated->data(), nSize) == nSize && out.commit();
}
