#pragma once
// File access as the tests need it beside the running code: checked as for another user, and
// on a disk that holds little.
#include <sys/fsuid.h>
#include <sys/mount.h>

#include <QFile>
#include <QTemporaryDir>

// While it lives, this thread's file access is checked as for user nobody: root loses its
// override of file permissions with it, so a directory without write permission refuses root too.
class CFileAccessAsNobody {
public:
    static constexpr unsigned kNobody = 65534;
    CFileAccessAsNobody() : m_nOld(setfsuid(kNobody)) {}
    ~CFileAccessAsNobody() { setfsuid(m_nOld); }

private:
    int m_nOld;
};

// A tmpfs of `nBytes` mounted at a folder of its own while it lives. Mounting needs root (or
// the right to mount): IsMounted says whether it worked, for the test to skip otherwise.
class CSmallDisk {
public:
    explicit CSmallDisk(unsigned nBytes)
    {
        const QByteArray options = "size=" + QByteArray::number(nBytes);
        m_bMounted = m_dir.isValid() && ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs",
                                                MS_NOSUID | MS_NODEV, options.constData()) == 0;
    }
    ~CSmallDisk()
    {
        if (m_bMounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    CSmallDisk(const CSmallDisk&) = delete;
    CSmallDisk& operator=(const CSmallDisk&) = delete;

    bool IsMounted() const { return m_bMounted; }
    QString FilePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    bool m_bMounted = false;
};
