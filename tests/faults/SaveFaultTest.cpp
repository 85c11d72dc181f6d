// Saving the receive view where the file cannot be written: onto a full disk, into a directory
// without permission, onto a disk that fills up after the first bytes, onto a FIFO that nobody
// reads. Each time the file error is shown at once, the view stays as it was, and nothing
// half-written is left behind; a save to a sound place afterwards writes it all.
#include <csignal>
#include <optional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include "AppFixture.h"
#include "FileAccess.h"
#include "FileBytes.h"
#include "ViewRows.h"

namespace {

enum class Fault { DiskFull, NoPermission, FillsUp, FifoWithoutReader };

// While it lives, writes that would make a file longer than `nBytes` fail with EFBIG, as on a
// disk that is full after the first bytes of the file.
class CFileSizeLimit {
public:
    explicit CFileSizeLimit(rlim_t nBytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{nBytes, m_old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~CFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = SIG_DFL;
};

constexpr rlim_t kRoomLeft = 100;

void Save(CTestTerminalDlg& dlg, const QString& path)
{
    AnswerSaveDialog(path);
    dlg.OnSave();
}

// The place to save to: a link to /dev/full for a full disk, a directory without write
// permission; others may pass the test's directory, as the dialog needs to look into it.
bool PrepareTarget(const QTemporaryDir& dir, const QString& path, Fault fault)
{
    constexpr auto kReadAndEnter = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    if (!QFile::setPermissions(dir.path(), kReadAndEnter | QFile::WriteOwner))
        return false;
    if (fault == Fault::DiskFull)
        return QFile::link(QStringLiteral("/dev/full"), path);
    if (fault == Fault::NoPermission) {
        const QString locked = QFileInfo(path).absolutePath();
        return QDir().mkdir(locked) && QFile::setPermissions(locked, kReadAndEnter);
    }
    if (fault == Fault::FifoWithoutReader)
        return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    return true;
}

void SaveUnder(Fault fault, CTestTerminalDlg& dlg, const QString& path)
{
    std::optional<CFileAccessAsNobody> asNobody;
    std::optional<CFileSizeLimit> limit;
    if (fault == Fault::NoPermission)
        asNobody.emplace();
    if (fault == Fault::FillsUp)
        limit.emplace(kRoomLeft);
    Save(dlg, path);
}

}  // namespace

Q_DECLARE_METATYPE(Fault)

class CSaveFaultTest : public QObject {
    Q_OBJECT
private slots:
    void failedSaveShowsTheErrorAndKeepsTheView_data();
    void failedSaveShowsTheErrorAndKeepsTheView();
};

void CSaveFaultTest::failedSaveShowsTheErrorAndKeepsTheView_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("full disk") << Fault::DiskFull << "full.TXT" << "Disk full while accessing %1.";
    QTest::newRow("directory without permission")
        << Fault::NoPermission << "locked/view.TXT" << "Access to %1 was denied.";
    // A failed write is reported as a full disk whatever the cause (here EFBIG).
    QTest::newRow("disk fills up after the first bytes")
        << Fault::FillsUp << "short.TXT" << "Disk full while accessing %1.";
    QTest::newRow("FIFO without a reader")
        << Fault::FifoWithoutReader << "pipe.TXT" << "An unknown error occurred while accessing %1.";
}

void CSaveFaultTest::failedSaveShowsTheErrorAndKeepsTheView()
{
    QFETCH(Fault, fault);
    QFETCH(QString, name);
    QFETCH(QString, message);
    CAppFixture fixture;
    auto pDlg = fixture.StartWindow();
    Bytes fed(40);
    for (std::size_t i = 0; i < fed.size(); ++i)
        fed[i] = static_cast<unsigned char>('0' + i);
    QVERIFY(fixture.m_pty.PeerSend(fed));
    QVERIFY(CAppFixture::WaitFor([&] { return ShownBytes(*pDlg->m_listRecv) == fed; }));
    const std::vector<ViewRow> rows = ViewRows(*pDlg->m_listRecv);

    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(PrepareTarget(dir, path, fault));

    CMessageBoxAnswerer answerer;
    SaveUnder(fault, *pDlg, path);
    QVERIFY(!answerer.m_boxes.empty());
    QCOMPARE(answerer.m_boxes.back().m_strText, message.arg(path));
    QCOMPARE(answerer.m_boxes.back().m_nIcon, int(QMessageBox::Critical));
    QVERIFY(ViewRows(*pDlg->m_listRecv) == rows);

    const QString good = dir.filePath(QStringLiteral("good.TXT"));
    const std::size_t nBoxes = answerer.m_boxes.size();
    Save(*pDlg, good);
    QCOMPARE(answerer.m_boxes.size(), nBoxes);
    const QByteArray full = FileBytes(good);
    QCOMPARE(full.count("\r\n"), qsizetype(rows.size()));
    if (fault == Fault::DiskFull)
        QCOMPARE(QFileInfo(path).symLinkTarget(), QStringLiteral("/dev/full"));
    if (fault == Fault::NoPermission)
        QVERIFY(!QFileInfo::exists(path));
    if (fault == Fault::FifoWithoutReader)
        QCOMPARE(QFileInfo(path).isFile(), false);
    // A failed write replaces nothing: no file was there, and none is, nor anything half-written.
    QStringList expected = {QStringLiteral("good.TXT")};
    if (fault != Fault::FillsUp)
        expected << name.section(u'/', 0, 0);
    expected.sort();
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                        QDir::Name),
             expected);
}

QTEST_MAIN(CSaveFaultTest)
#include "SaveFaultTest.moc"
