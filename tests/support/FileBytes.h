#pragma once
// A file's whole content, for tests that compare what was written.
#include <QByteArray>
#include <QFile>
#include <QString>

// The bytes of the file at `path`; "<unreadable>" when it cannot be opened, so that a missing
// file never passes for an empty one.
inline QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}
