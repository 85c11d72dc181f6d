// A written file replaces the one before it only once it is complete, on real files, links,
// FIFOs and a small tmpfs; a destination that takes nothing ends the write; a write aside from
// the windows shows its progress, can be cancelled, and keeps a second one from starting.
#include <atomic>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "FileAccess.h"
#include "FileBytes.h"
#include "TestSupport.h"
#include "framework/TextFile.h"
#include "framework/WriteAside.h"
#include "framework/WriteWatch.h"

using namespace std::chrono_literals;

namespace {

enum class Target { File, RelativeLink, AbsoluteLink };
enum class Loss { DiskFills, Discarded };
enum class InPlace { LockedFolder, SecondName };

const QByteArray kOld = "the good content that must survive\r\n";

// Every name in `folder`, hidden ones included.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

struct stat StatOf(const QString& path)
{
    struct stat st{};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

bool WriteOld(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(kOld) == kOld.size();
}

// A content of `nItems` lines that takes about a millisecond each to make; `pMade` counts them.
FileContent SlowContent(std::size_t nItems, std::atomic<std::size_t>* pMade = nullptr)
{
    FileContent content;
    content.m_nItems = nItems;
    content.m_append = [pMade](std::size_t, std::string& out) {
        std::this_thread::sleep_for(1ms);
        if (pMade)
            ++*pMade;
        out += "row\n";
    };
    return content;
}

}  // namespace

Q_DECLARE_METATYPE(Target)
Q_DECLARE_METATYPE(Loss)
Q_DECLARE_METATYPE(InPlace)

class CFileReplaceTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("parvolin")); }

    void replacesTheFileOnceComplete_data()
    {
        QTest::addColumn<Target>("target");
        QTest::newRow("file") << Target::File;
        QTest::newRow("relative link") << Target::RelativeLink;
        QTest::newRow("absolute link") << Target::AbsoluteLink;
    }

    // The file a link leads to takes the new content; the link stays, and the file keeps its
    // permissions and, where the test may give it one, its owner.
    void replacesTheFileOnceComplete()
    {
        QFETCH(Target, target);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("real"));
        const QString real = folder + QStringLiteral("/data.txt");
        QVERIFY(QDir().mkdir(folder) && WriteOld(real));
        QVERIFY(::chmod(QFile::encodeName(real).constData(), 0640) == 0);
        const bool bRoot = geteuid() == 0;
        if (bRoot)
            QVERIFY(::chown(QFile::encodeName(real).constData(), CFileAccessAsNobody::kNobody,
                            CFileAccessAsNobody::kNobody) == 0);
        QString opened = real;
        if (target != Target::File) {
            opened = dir.filePath(QStringLiteral("link.txt"));
            QVERIFY(QFile::link(target == Target::RelativeLink ? QStringLiteral("real/data.txt") : real, opened));
        }

        CStdioFile file;
        QCOMPARE(file.Open(opened), FileError::None);
        QCOMPARE(file.WriteString("new\n"), FileError::None);
        QCOMPARE(FileBytes(real), kOld);
        QCOMPARE(file.Close(), FileError::None);

        QCOMPARE(FileBytes(real), QByteArray("new\r\n"));
        const struct stat st = StatOf(real);
        QCOMPARE(st.st_mode & 07777, 0640u);
        if (bRoot) {
            QCOMPARE(st.st_uid, CFileAccessAsNobody::kNobody);
            QCOMPARE(st.st_gid, CFileAccessAsNobody::kNobody);
        }
        QCOMPARE(Entries(folder), QStringList{QStringLiteral("data.txt")});
        if (target != Target::File)
            QCOMPARE(QFileInfo(opened).symLinkTarget(), real);
    }

    void failedOrDiscardedWriteKeepsTheFile_data()
    {
        QTest::addColumn<Loss>("loss");
        QTest::newRow("disk fills up") << Loss::DiskFills;
        QTest::newRow("discarded") << Loss::Discarded;
    }

    void failedOrDiscardedWriteKeepsTheFile()
    {
        QFETCH(Loss, loss);
        QTemporaryDir dir;
        CSmallDisk disk(64 * 1024);
        if (loss == Loss::DiskFills && !disk.IsMounted())
            QSKIP("mounting a small tmpfs is not permitted here (it needs root)");
        const QString path = loss == Loss::DiskFills ? disk.FilePath(QStringLiteral("good.txt"))
                                                      : dir.filePath(QStringLiteral("good.txt"));
        QVERIFY(WriteOld(path));
        CStdioFile file;
        QCOMPARE(file.Open(path), FileError::None);
        const FileError expected = loss == Loss::DiskFills ? FileError::DiskFull : FileError::None;
        QCOMPARE(file.Write(std::string(100 * 1024, 'x')), expected);
        if (loss == Loss::Discarded)
            file.Discard();
        QCOMPARE(file.Close(), FileError::None);
        QCOMPARE(FileBytes(path), kOld);
        QCOMPARE(Entries(QFileInfo(path).path()), QStringList{QStringLiteral("good.txt")});
    }

    void writesInPlaceWhereAReplacementCannotStand_data()
    {
        QTest::addColumn<InPlace>("where");
        QTest::newRow("folder the user may not write") << InPlace::LockedFolder;
        QTest::newRow("file with a second name") << InPlace::SecondName;
    }

    // As before: the bytes are in the file as they are written, and it stays the same file.
    void writesInPlaceWhereAReplacementCannotStand()
    {
        QFETCH(InPlace, where);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.txt"));
        QVERIFY(WriteOld(path));
        std::optional<CFileAccessAsNobody> asNobody;
        if (where == InPlace::LockedFolder) {
            if (geteuid() != 0)
                QSKIP("needs root to give the file to another user");
            QVERIFY(::chown(QFile::encodeName(path).constData(), CFileAccessAsNobody::kNobody, 0) == 0);
            QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
            asNobody.emplace();
        } else {
            QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(dir.filePath("other.txt")).constData()) == 0);
        }
        const ino_t nInode = StatOf(path).st_ino;
        CStdioFile file;
        QCOMPARE(file.Open(path), FileError::None);
        QCOMPARE(file.WriteString("new\n"), FileError::None);
        QCOMPARE(FileBytes(path), QByteArray("new\r\n"));
        QCOMPARE(file.Close(), FileError::None);
        asNobody.reset();
        QCOMPARE(StatOf(path).st_ino, nInode);
        if (where == InPlace::SecondName)
            QCOMPARE(FileBytes(dir.filePath("other.txt")), QByteArray("new\r\n"));
    }

    // Its folder would let a new file take its name, but the file itself may not be written.
    void readOnlyFileIsRefusedAndKept()
    {
        if (geteuid() != 0)
            QSKIP("needs root to give the folder and the file to another user");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.txt"));
        QVERIFY(WriteOld(path));
        for (const QString& node : {dir.path(), path})
            QVERIFY(::chown(QFile::encodeName(node).constData(), CFileAccessAsNobody::kNobody, 0) == 0);
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
        {
            const CFileAccessAsNobody asNobody;
            CStdioFile file;
            QCOMPARE(file.Open(path), FileError::AccessDenied);
        }
        QCOMPARE(FileBytes(path), kOld);
        QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("data.txt")});
    }

    // Onto a FIFO whose reader never reads: what fits goes in, the write waits, and a cancel
    // from another thread ends it.
    void cancelEndsAWaitingWrite()
    {
        QTemporaryDir dir;
        const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("stuck.fifo")));
        QVERIFY(mkfifo(fifo.constData(), 0600) == 0);
        const int nReader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(nReader >= 0);
        CWriteWatch watch;
        CStdioFile file;
        QCOMPARE(file.Open(QFile::decodeName(fifo), &watch), FileError::None);
        std::thread canceller([&watch] {
            std::this_thread::sleep_for(200ms);
            watch.Cancel();
        });
        QCOMPARE(file.Write(std::string(1 << 20, 'x')), FileError::DiskFull);
        canceller.join();
        int nQueued = 0;
        QVERIFY(::ioctl(nReader, FIONREAD, &nQueued) == 0);
        QCOMPARE(watch.Steps(), std::uint64_t(nQueued));
        QCOMPARE(file.Close(), FileError::None);
        ::close(nReader);
    }

    // A destination that takes nothing for five seconds fails the write, as Save reports it.
    void stalledWriteAsideFails()
    {
        QTemporaryDir dir;
        const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("stuck.fifo")));
        QVERIFY(mkfifo(fifo.constData(), 0600) == 0);
        const int nReader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(nReader >= 0);
        FileContent content;
        content.m_strHead = std::string(1 << 20, 'x');
        QString shown;
        WhenModal<QMessageBox>([&shown](QMessageBox* pBox) {
            shown = pBox->text();
            pBox->button(QMessageBox::Ok)->click();
        }, 10000);
        QCOMPARE(WriteFileAside(nullptr, QFile::decodeName(fifo), std::move(content)), EWriteEnd::kFailed);
        QCOMPARE(shown, QStringLiteral("Disk full while accessing %1.").arg(QFile::decodeName(fifo)));
        ::close(nReader);
    }

    // Beyond a second a progress window shows; its cancel ends the write and the old file stays.
    void progressWindowCancelsAndKeepsTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("good.txt"));
        QVERIFY(WriteOld(path));
        bool bShown = false;
        WhenModal<QProgressDialog>([&bShown](QProgressDialog* pDialog) {
            bShown = true;
            pDialog->findChild<QPushButton*>()->click();
        }, 8000);
        QCOMPARE(WriteFileAside(nullptr, path, SlowContent(20000)), EWriteEnd::kCancelled);
        QVERIFY(bShown);
        QCOMPARE(FileBytes(path), kOld);
        QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("good.txt")});
    }

    // While one write runs, another is refused with a message; closing a window cancels only
    // the write that it, or a window it owns, started.
    void secondWriteIsRefusedAndTheStartersWindowCancels()
    {
        QTemporaryDir dir;
        QWidget owner;
        QWidget other;
        auto* pStarter = new QWidget(&owner, Qt::Window);
        SeenBox refusal;
        EWriteEnd second = EWriteEnd::kWritten;
        std::atomic<std::size_t> nMade{0};
        std::size_t nMadeWhenOtherClosed = 0;
        std::size_t nMadeWhenOwnerClosed = 0;
        QTimer::singleShot(50ms, [&] {
            CloseNextMessageBox(&refusal);
            second = WriteFileAside(&other, dir.filePath(QStringLiteral("second.txt")), SlowContent(1));
            CancelFileWrites(&other);
            nMadeWhenOtherClosed = nMade;
            QTimer::singleShot(200ms, [&] {
                nMadeWhenOwnerClosed = nMade;
                CancelFileWrites(&owner);
            });
        });
        QCOMPARE(WriteFileAside(pStarter, dir.filePath(QStringLiteral("first.txt")), SlowContent(20000, &nMade)),
                 EWriteEnd::kCancelled);
        QCOMPARE(second, EWriteEnd::kRefused);
        QVERIFY(nMadeWhenOwnerClosed > nMadeWhenOtherClosed);
        QVERIFY(nMade < 20000);
        QVERIFY(refusal.bSeen);
        QCOMPARE(refusal.text, QStringLiteral("已有一个文件正在写入，请等它写完或取消后再试。"));
        QCOMPARE(Entries(dir.path()), QStringList());
    }
};

QTEST_MAIN(CFileReplaceTest)
#include "FileReplaceTest.moc"
