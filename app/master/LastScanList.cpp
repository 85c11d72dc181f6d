#include "app/master/LastScanList.h"

#include <cctype>

#include <QFile>
#include <QFileInfo>

namespace {

constexpr const char* kSection = "SCANLIST";
constexpr const char* kKey = "FILE";

}  // namespace

// The path's bytes as the file system has them, whatever the profile's code page.
QString LastScanList(const CProfile& profile)
{
    return QFile::decodeName(QByteArray::fromStdString(profile.GetProfileString(kSection, kKey, "")));
}

bool KeepLastScanList(CProfile& profile, const QString& path)
{
    const std::string bytes = QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString();
    // The profile trims a value's blanks and holds no line break: such a path would read back
    // as another file.
    if (bytes.empty() || std::isspace(static_cast<unsigned char>(bytes.back())))
        return false;
    return profile.WriteProfileString(kSection, kKey, bytes);
}
