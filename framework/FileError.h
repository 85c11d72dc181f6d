#pragma once
// File errors as the framework reports them, and the system errors they stand for.
#include <QString>

enum class FileError { None, AccessDenied, BadPath, SharingViolation, DiskFull, Generic };

//   EACCES, EPERM, EROFS -> AccessDenied      ENOENT, ENOTDIR, ENAMETOOLONG, EISDIR, ELOOP -> BadPath
//   EBUSY, ETXTBSY, EAGAIN (locked) -> SharingViolation      ENOSPC, EDQUOT -> DiskFull
//   0 -> None      anything else -> Generic
FileError FileErrorFromErrno(int nErrno);

// The message for `error` with `path` in it; empty for None.
QString FileErrorText(FileError error, const QString& path);

// Shows FileErrorText in a message box with the stop icon; nothing for None.
void ReportFileError(FileError error, const QString& path);
