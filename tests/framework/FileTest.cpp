// The text file on real files and devices, and the save-as dialog.
#include <csignal>

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

#include "FileBytes.h"
#include "SaveDialogAnswer.h"
#include "TestSupport.h"
#include "framework/FileDialog.h"

using namespace std::string_literals;

namespace {

// Picks how the test breaks the far end of an open file. Both cases open normally and fail at the
// write.
enum class WriteFault {
    ReaderLeft,  // a FIFO whose reader closed: EPIPE
    HungUp,      // a terminal whose other end closed: EIO
};

}  // namespace

// Needed for the enum to be a column of a test table, and placed outside the unnamed namespace
// because the macro specialises a Qt template.
Q_DECLARE_METATYPE(WriteFault)

class CFileTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before all tests. ReportedErrorsUseTheStopIcon expects this name as the title of the
    // message box.
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("parvolin")); }
    // First, while no dialog of this run has chosen a file.
    void SaveDialogStartsAtHomeThenWhereTheLastFileWent();
    void LineFeedsBecomeCrLfAndOtherBytesStay();
    void OpenErrors_data();
    void OpenErrors();
    void AccessDenied();
    void DiskFullOnWrite();
    void EveryFailedWriteIsDiskFull_data();
    void EveryFailedWriteIsDiskFull();
    void FifoWithAReaderIsWritten();
    void NothingOpen();
    void SaveDialogAppendsTheDefaultExtension_data();
    void SaveDialogAppendsTheDefaultExtension();
    void SaveDialogCancelled();
    void SaveDialogAsksBeforeOverwriting();
    void ReportedErrorsUseTheStopIcon();

private:
    // Shared by all tests and removed together with this object. Names in it must not clash:
    // mkfifo, for one, fails if its path already exists.
    QTemporaryDir m_dir;
};

void CFileTest::LineFeedsBecomeCrLfAndOtherBytesStay()
{
    const QString path = m_dir.filePath(QStringLiteral("rows.TXT"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // These 38 bytes are more than the 32 written below, so a tail would remain if Open did not
    // empty the file.
    old.write("a much longer old content that must go");
    old.close();
    CStdioFile file;
    QCOMPARE(file.Open(path), FileError::None);
    // A CR goes in front of each LF, even where one is already there: "\r\n\n" becomes
    // "\r\r\n\r\n".
    QCOMPARE(file.WriteString("00000000  41 0D 0A  A\r\n\n"s), FileError::None);
    // The s suffix keeps the leading zero byte, at which a plain C string would end. Bytes other
    // than LF pass through unchanged.
    QCOMPARE(file.WriteString("\0\xFF\xD6\xD0\n"s), FileError::None);
    QCOMPARE(file.WriteString(std::string()), FileError::None);
    QCOMPARE(file.Close(), FileError::None);
    QCOMPARE(FileBytes(path), QByteArray::fromStdString("00000000  41 0D 0A  A\r\r\n\r\n\0\xFF\xD6\xD0\r\n"s));
}

void CFileTest::OpenErrors_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<FileError>("error");
    QTest::newRow("missing directory") << m_dir.filePath(QStringLiteral("missing/a.TXT")) << FileError::BadPath;
    QTest::newRow("a directory") << m_dir.path() << FileError::BadPath;
    QTest::newRow("empty name") << QString() << FileError::BadPath;
    // 300 characters exceed the 255 bytes that common Linux file systems allow for one name.
    QTest::newRow("name too long") << m_dir.filePath(QString(300, u'x')) << FileError::BadPath;
    // Opening it for writing would wait for a reader; without one the open fails at once.
    const QString fifo = m_dir.filePath(QStringLiteral("lonely.fifo"));
    QVERIFY(mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    QTest::newRow("FIFO without a reader") << fifo << FileError::Generic;
}

void CFileTest::OpenErrors()
{
    QFETCH(QString, path);
    QFETCH(FileError, error);
    CStdioFile file;
    QCOMPARE(file.Open(path), error);
    // Closing after a failed open is not an error.
    QCOMPARE(file.Close(), FileError::None);
}

// Root passes permission bits, so the denial comes from sysfs, which lets nobody create files.
void CFileTest::AccessDenied()
{
    QString path;
    // Tests the effective user, the one whose rights count when a file is opened.
    if (geteuid() == 0) {
        if (!QFileInfo(QStringLiteral("/sys/kernel")).isDir())
            QSKIP("needs sysfs at /sys to be denied access as root");
        path = QStringLiteral("/sys/parvolin-test.TXT");
    } else {
        const QString locked = m_dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkdir(locked));
        // The owner may enter and list the directory but not write to it, so creating a.TXT inside
        // it fails.
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
        path = locked + QStringLiteral("/a.TXT");
    }
    CStdioFile file;
    QCOMPARE(file.Open(path), FileError::AccessDenied);
}

void CFileTest::DiskFullOnWrite()
{
    CStdioFile file;
    // This Linux device opens normally and then fails each write with "no space left".
    QCOMPARE(file.Open(QStringLiteral("/dev/full")), FileError::None);
    // The error has to come from WriteString itself. If the bytes stayed in a buffer, it would
    // first show up in Close, which must succeed here.
    QCOMPARE(file.WriteString("row\n"), FileError::DiskFull);
    QCOMPARE(file.Close(), FileError::None);
}

void CFileTest::EveryFailedWriteIsDiskFull_data()
{
    QTest::addColumn<WriteFault>("fault");
    QTest::newRow("EPIPE") << WriteFault::ReaderLeft;
    QTest::newRow("EIO") << WriteFault::HungUp;
}

// The framework reports any failed write as a full disk, whatever the system said.
void CFileTest::EveryFailedWriteIsDiskFull()
{
    QFETCH(WriteFault, fault);
    CStdioFile file;
    int nOtherEnd = -1;
    if (fault == WriteFault::ReaderLeft) {
        const QString fifo = m_dir.filePath(QStringLiteral("read-once.fifo"));
        QVERIFY(mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        // The reader must exist before Open, which fails on a FIFO without one. O_NONBLOCK lets
        // this end open without waiting for a writer.
        nOtherEnd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(nOtherEnd >= 0);
        QCOMPARE(file.Open(fifo), FileError::None);
    } else {
        int nSlave = -1;
        char name[64] = {};
        // Creates a terminal pair and gives the name of its slave side. That descriptor is closed
        // so that CStdioFile can open the slave by name, while the master stays open until the
        // file is.
        QVERIFY(openpty(&nOtherEnd, &nSlave, name, nullptr, nullptr) == 0);
        ::close(nSlave);
        QCOMPARE(file.Open(QString::fromLatin1(name)), FileError::None);
    }
    ::close(nOtherEnd);
    // Writing to a FIFO without a reader also raises SIGPIPE, which by default ends the process
    // before the write can return EPIPE.
    const auto oldHandler = std::signal(SIGPIPE, SIG_IGN);
    QCOMPARE(file.WriteString("row\n"), FileError::DiskFull);
    std::signal(SIGPIPE, oldHandler);
    QCOMPARE(file.Close(), FileError::None);
}

void CFileTest::FifoWithAReaderIsWritten()
{
    const QString fifo = m_dir.filePath(QStringLiteral("read.fifo"));
    QVERIFY(mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    // Keeps the FIFO readable for the whole test, so the bytes remain in it after the writer has
    // closed.
    const int nReader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(nReader >= 0);
    CStdioFile file;
    QCOMPARE(file.Open(fifo), FileError::None);
    QCOMPARE(file.WriteString("a\nb"), FileError::None);
    QCOMPARE(file.Close(), FileError::None);
    char got[16] = {};
    // Three characters arrive as four bytes because of the added CR. The buffer starts out zeroed,
    // so the text is terminated for the comparison below.
    QCOMPARE(::read(nReader, got, sizeof got), ssize_t(4));
    QCOMPARE(QByteArray(got), QByteArray("a\r\nb"));
    ::close(nReader);
}

void CFileTest::NothingOpen()
{
    // Without a successful Open, writing is an error but closing is not.
    CStdioFile file;
    QCOMPARE(file.WriteString("x"), FileError::Generic);
    QCOMPARE(file.Close(), FileError::None);
}

void CFileTest::SaveDialogStartsAtHomeThenWhereTheLastFileWent()
{
    // If both were the same folder, the test could not tell a start at home from a start in the
    // current directory.
    QVERIFY(QDir::homePath() != QDir::currentPath());
    const QString folder = m_dir.filePath(QStringLiteral("saved"));
    QVERIFY(QDir().mkdir(folder));
    QStringList startedIn;
    // Each answer notes where its dialog started; the third moves elsewhere and cancels.
    const auto answer = [&startedIn](const QString& name, bool bAccept) {
        // The answer is prepared before each GetSaveFileName call, because that call does not
        // return until its dialog has been closed.
        AnswerSaveDialog(name, bAccept, [&startedIn, bAccept](QFileDialog* pDialog) {
            startedIn << pDialog->directory().absolutePath();
            if (!bAccept)
                pDialog->setDirectory(QDir::rootPath());
        });
    };
    answer(folder + QStringLiteral("/first"), true);
    QVERIFY(GetSaveFileName(nullptr, QStringLiteral("TXT")));
    // A bare name lands in the folder the dialog starts in, so the result also proves that the
    // folder of the first file was remembered.
    answer(QStringLiteral("second"), true);
    QCOMPARE(GetSaveFileName(nullptr, QStringLiteral("TXT")), folder + QStringLiteral("/second.TXT"));
    answer(QString(), false);
    QCOMPARE(GetSaveFileName(nullptr, QStringLiteral("TXT")), std::nullopt);
    answer(QString(), false);
    GetSaveFileName(nullptr, QStringLiteral("TXT"));
    // The first dialog starts at home, the second and third where "first" went. The fourth starts
    // there too: moving to the root and cancelling must not change the remembered folder.
    QCOMPARE(startedIn, QStringList({QDir::homePath(), folder, folder, folder}));
}

void CFileTest::SaveDialogAppendsTheDefaultExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("no extension") << "view" << "view.TXT";
    // A name that already has an extension keeps it and does not become "view.log.TXT".
    QTest::newRow("own extension") << "view.log" << "view.log";
}

void CFileTest::SaveDialogAppendsTheDefaultExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    AnswerSaveDialog(m_dir.filePath(typed));
    const std::optional<QString> path = GetSaveFileName(nullptr, QStringLiteral("TXT"));
    // Leaves the test if no path came back, since an empty optional must not be dereferenced
    // below.
    QVERIFY(path);
    QCOMPARE(*path, m_dir.filePath(chosen));
}

void CFileTest::SaveDialogCancelled()
{
    AnswerSaveDialog(QString(), false);
    QCOMPARE(GetSaveFileName(nullptr, QStringLiteral("TXT")), std::nullopt);
}

void CFileTest::SaveDialogAsksBeforeOverwriting()
{
    const QString existing = m_dir.filePath(QStringLiteral("existing.TXT"));
    QFile file(existing);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    bool bAsked = false;
    // "existing" is typed without its extension, while the file on disk is existing.TXT. The
    // question can come up only if the extension is added before the check for an existing file.
    AnswerSaveDialog(QStringLiteral("existing"), true, [&](QFileDialog* pDialog) {
        // Prepared from within the file dialog's answer because the question appears while that
        // dialog is still open.
        WhenModal<QMessageBox>([&](QMessageBox* pBox) {
            bAsked = true;
            pBox->button(QMessageBox::Yes)->click();
        });
        pDialog->setDirectory(m_dir.path());
    });
    const std::optional<QString> path = GetSaveFileName(nullptr, QStringLiteral("TXT"));
    QVERIFY(bAsked);
    QCOMPARE(path, std::optional<QString>(existing));
}

void CFileTest::ReportedErrorsUseTheStopIcon()
{
    SeenBox seen;
    // Has to be set up first: it closes the box that ReportFileError opens and records its content
    // in seen.
    CloseNextMessageBox(&seen);
    ReportFileError(FileError::DiskFull, QStringLiteral("/tmp/a.TXT"));
    // Checked first, because the other fields mean nothing if no box appeared.
    QVERIFY(seen.bSeen);
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.title, QStringLiteral("parvolin"));
    QCOMPARE(seen.text, QStringLiteral("Disk full while accessing /tmp/a.TXT."));
}

// Creates the QApplication that the file dialogs and message boxes need.
QTEST_MAIN(CFileTest)
#include "FileTest.moc"
