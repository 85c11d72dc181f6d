/*
 * Sorts errno values into a few error kinds, words a message for each and shows it.
 * ReportFileError passes its error through FileErrorText to the message box and does nothing for
 * None, so a caller can hand over a result without testing it first.
 */
#include "framework/FileError.h"

#include <cerrno>

#include "framework/MessageBox.h"

FileError FileErrorFromErrno(int nErrno)
{
    switch (nErrno) {
    case 0:
        return FileError::None;
    case EACCES:
    case EPERM:
    case EROFS:
        return FileError::AccessDenied;
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case EISDIR:
    case ELOOP:
        return FileError::BadPath;
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
        return FileError::SharingViolation;
    case ENOSPC:
    // An exhausted quota counts as a full disk.
    case EDQUOT:
        return FileError::DiskFull;
    default:
        return FileError::Generic;
    }
}

QString FileErrorText(FileError error, const QString& path)
{
    switch (error) {
    case FileError::None:
        return {};
    case FileError::AccessDenied:
        // A single arg() call does not scan the inserted text again, so a path that itself
        // contains "%1" stays as it is.
        return QStringLiteral("Access to %1 was denied.").arg(path);
    case FileError::BadPath:
        return QStringLiteral("%1 contains an invalid path.").arg(path);
    case FileError::SharingViolation:
        return QStringLiteral("A sharing violation occurred while accessing %1.").arg(path);
    case FileError::DiskFull:
        return QStringLiteral("Disk full while accessing %1.").arg(path);
    case FileError::Generic:
        // Leaves the switch for the general message below it.
        break;
    }
    return QStringLiteral("An unknown error occurred while accessing %1.").arg(path);
}

void ReportFileError(FileError error, const QString& path)
{
    if (error != FileError::None)
        AfxMessageBox(FileErrorText(error, path), MbIcon::Stop);
}
