// Save and export onto destinations that hold them up or cannot take them, under the running
// window: a FIFO whose reader never reads keeps the window going, refuses a second write, ends
// in the failed-write message after the stall limit or at once when the window closes; a full
// small disk leaves the file the write would have replaced as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "AppFixture.h"
#include "FileAccess.h"
#include "FileBytes.h"
#include "app/frames/FrameWnd.h"
#include "res/ResourceIds.h"

namespace {

enum class Writer { Save, Export, ExportPcap };

const QString kDiskFull = QStringLiteral("Disk full while accessing %1.");
const QString kRefused = QStringLiteral("已有一个文件正在写入，请等它写完或取消后再试。");

// More than a pipe holds once written: 1000 full rows of the view.
Bytes ManyBytes()
{
    Bytes bytes(16000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>('A' + i % 26);
    return bytes;
}

// Sends ManyBytes from the peer, a piece at a time as the line takes them, until the view
// has counted them all.
bool Feed(CAppFixture& fixture, const CTestTerminalDlg& dlg)
{
    const Bytes bytes = ManyBytes();
    constexpr std::size_t kPiece = 1000;
    for (std::size_t nSent = 0; nSent < bytes.size(); nSent += kPiece) {
        if (::write(fixture.m_pty.Master(), bytes.data() + nSent, kPiece) != ssize_t(kPiece) ||
            !CAppFixture::WaitFor([&] { return dlg.m_editRecvCount->text() == QString::number(nSent + kPiece); }))
            return false;
    }
    return true;
}

// What the boxes reported, without the dialog's question before it replaces a file.
QStringList Reports(const CMessageBoxAnswerer& boxes)
{
    QStringList texts = boxes.Texts();
    texts.removeIf([](const QString& text) { return text.contains(QStringLiteral("already exists")); });
    return texts;
}

std::size_t LoggedBytes(const CTestTerminalDlg& dlg)
{
    std::size_t n = 0;
    for (const linelog::CFrame& frame : dlg.m_frameFeed.Log().Frames())
        n += frame.bytes.size();
    return n;
}

// A FIFO with a reader that never reads, for as long as it lives.
class CStuckFifo {
public:
    CStuckFifo() : m_path(m_dir.filePath(QStringLiteral("stuck.TXT")))
    {
        const QByteArray name = QFile::encodeName(m_path);
        if (mkfifo(name.constData(), 0600) == 0)
            m_nReader = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
        // As small as a pipe gets, so that any file here is more than it holds.
        if (m_nReader >= 0 && ::fcntl(m_nReader, F_SETPIPE_SZ, 4096) < 0) {
            ::close(m_nReader);
            m_nReader = -1;
        }
    }
    ~CStuckFifo()
    {
        if (m_nReader >= 0)
            ::close(m_nReader);
    }
    bool IsValid() const { return m_nReader >= 0; }
    const QString& Path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
    int m_nReader = -1;
};

}  // namespace

Q_DECLARE_METATYPE(Writer)

class CSaveAsideTest : public QObject {
    Q_OBJECT
private slots:
    // While the Save waits on the FIFO, bytes still reach the view and a second Save or an
    // export is refused; after the stall limit the failed write is reported as Save reports it.
    void stalledSaveKeepsTheWindowGoing()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        QVERIFY(Feed(fixture, *pDlg));
        pDlg->OnFrames();
        CStuckFifo fifo;
        QVERIFY(fifo.IsValid());
        CMessageBoxAnswerer boxes;
        bool bShownDuringSave = false;
        QTimer::singleShot(300, [&] {
            QVERIFY(::write(fixture.m_pty.Master(), "xyz", 3) == 3);
            bShownDuringSave = CAppFixture::WaitFor(
                [&] { return pDlg->m_editRecvCount->text() == QStringLiteral("16003"); });
            Click(*pDlg, res::IDC_SAVE);
            pDlg->m_pFrameWnd->OnExport();
        });
        AnswerSaveDialog(fifo.Path());
        Click(*pDlg, res::IDC_SAVE);
        QVERIFY(bShownDuringSave);
        QCOMPARE(Reports(boxes), QStringList({kRefused, kRefused, kDiskFull.arg(fifo.Path())}));
    }

    void closingTheWindowCancelsAStalledWrite_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::newRow("main window, its save") << Writer::Save;
        QTest::newRow("frame window, its export") << Writer::Export;
    }

    // Closing the window that started the write ends it at once, without a message.
    void closingTheWindowCancelsAStalledWrite()
    {
        QFETCH(Writer, writer);
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        pDlg->OnFrames();
        QVERIFY(Feed(fixture, *pDlg));
        QVERIFY(CAppFixture::WaitFor([&] { return LoggedBytes(*pDlg) == ManyBytes().size(); }));
        CStuckFifo fifo;
        QVERIFY(fifo.IsValid());
        CMessageBoxAnswerer boxes;
        QWidget* pWindow = writer == Writer::Save ? static_cast<QWidget*>(pDlg.get()) : pDlg->m_pFrameWnd;
        QTimer::singleShot(300, pWindow, &QWidget::close);
        AnswerSaveDialog(fifo.Path());
        if (writer == Writer::Save)
            Click(*pDlg, res::IDC_SAVE);
        else
            pDlg->m_pFrameWnd->OnExport();
        QCOMPARE(Reports(boxes), QStringList());
    }

    void fullDiskKeepsTheFileItWouldReplace_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::newRow("save") << Writer::Save;
        QTest::newRow("export as CSV") << Writer::Export;
        QTest::newRow("export as pcap") << Writer::ExportPcap;
    }

    // The good file takes most of the disk; the one that would replace it is larger than what
    // is left.
    void fullDiskKeepsTheFileItWouldReplace()
    {
        QFETCH(Writer, writer);
        CSmallDisk disk(64 * 1024);
        if (!disk.IsMounted())
            QSKIP("mounting a small tmpfs is not permitted here (it needs root)");
        const char* const names[] = {"good.TXT", "good.csv", "good.pcap"};
        const QString path = disk.FilePath(QString::fromLatin1(names[int(writer)]));
        const QByteArray good(56 * 1024, 'g');
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(good) == good.size());
        }
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        if (writer != Writer::Save)
            pDlg->OnFrames();
        QVERIFY(Feed(fixture, *pDlg));
        if (writer != Writer::Save)
            QVERIFY(CAppFixture::WaitFor([&] { return LoggedBytes(*pDlg) == ManyBytes().size(); }));

        CMessageBoxAnswerer boxes;
        AnswerSaveDialog(path);
        if (writer == Writer::Save)
            Click(*pDlg, res::IDC_SAVE);
        else
            pDlg->m_pFrameWnd->OnExport();
        QCOMPARE(Reports(boxes), QStringList({kDiskFull.arg(path)}));
        QCOMPARE(FileBytes(path), good);
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({QFileInfo(path).fileName()}));
    }
};

QTEST_MAIN(CSaveAsideTest)
#include "SaveAsideTest.moc"
