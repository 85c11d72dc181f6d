// Whole runs of the program on a damaged profile: a corrupt or binary file gives the defaults,
// its readable sections still work, and at exit the eight keys are added with every byte of it
// kept; a profile that cannot be read at all, or is no profile (a FIFO, a link to a device, a
// file over the size cap), gives the defaults at once and is left alone.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "AppFixture.h"
#include "FileBytes.h"
#include "app/TerminalApp.h"
#include "framework/CodePage.h"
#include "framework/Profile.h"
#include "framework/ProfileText.h"

namespace {

enum class Damage {
    Bytes,      // the file holds the row's bytes
    Directory,  // parvolin.INI is a directory
    ReadFails,  // parvolin.INI leads to a file whose reading the kernel refuses with EIO
    Fifo,       // opening it for reading would wait for a writer
    LinkToNull, // to a device node like /dev/null, the "keep no settings" habit
    LinkToZero, // to a device node like /dev/zero, which reads without end
    TooLarge,   // over the size a profile may have
};

const char* const kKeys[] = {"PORT", "BAUDRATE", "BYTESIZE", "PARITY", "STOPBITS", "DTRDSR", "RTSCTS", "XONXOFF"};
const int kDefaults[] = {0, 9600, 8, 0, 0, 0, 0, 0};
// Stands for the section that maps COM1 to the pty; no row's bytes hold it otherwise.
const QByteArray kPorts = "{PORTS}";

QByteArray AllByteValues(bool bReversed)
{
    QByteArray bytes(256, '\0');
    for (int i = 0; i < 256; ++i)
        bytes[i] = char(bReversed ? 255 - i : i);
    return bytes;
}

// Runs the program; the sheet is confirmed when COM1 leads to the pty, else cancelled so that
// nothing opens the system's own device. Gives the caption the main window had.
QString RunProgram(CTerminalApp& app, bool bConfirmSheet)
{
    AnswerSheet(bConfirmSheet);
    QString caption;
    WhenModal<CTerminalDlg>([&caption](CTerminalDlg* pDlg) {
        caption = FromCodePage(pDlg->GetWindowText());
        static_cast<QDialog*>(pDlg)->reject();
    });
    app.InitInstance();
    return caption;
}

// Node kinds and numbers of the test's own, so that a fault could never replace the machine's
// /dev/null or /dev/zero.
bool MakeUnusable(Damage damage, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const QByteArray device = name + ".device";
    switch (damage) {
    case Damage::Fifo:
        return mkfifo(name.constData(), 0600) == 0;
    case Damage::LinkToNull:
    case Damage::LinkToZero: {
        const unsigned nMinor = damage == Damage::LinkToNull ? 3 : 5;
        return mknod(device.constData(), S_IFCHR | 0666, makedev(1, nMinor)) == 0 &&
               symlink(device.constData(), name.constData()) == 0;
    }
    case Damage::TooLarge: {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("[COMMUNICATION]\nPORT=3\n") > 0 &&
               file.resize(kMaxProfileSize + 1);
    }
    default:
        return false;
    }
}

// What stands at `path`: the kind of node, where a link leads, a device's numbers, a size.
QString Describe(const QString& path)
{
    struct stat st{};
    if (lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("nothing");
    return QStringLiteral("mode %1 device %2 size %3 link %4")
        .arg(st.st_mode & S_IFMT)
        .arg(st.st_rdev)
        .arg(st.st_size)
        .arg(QFileInfo(path).symLinkTarget());
}

}  // namespace

Q_DECLARE_METATYPE(Damage)

class CProfileFaultTest : public QObject {
    Q_OBJECT
private slots:
    void damagedProfileGivesDefaults_data();
    void damagedProfileGivesDefaults();
};

void CProfileFaultTest::damagedProfileGivesDefaults_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QByteArray>("before");  // with kPorts where the PORTS section goes
    const QByteArray ports = kPorts;
    QTest::newRow("corrupt") << Damage::Bytes
                             << QByteArray("garbage\n[broken\n=\n[]\n;;\n" + ports +
                                           "[COMM UNICATION]\nPORT=5\n  [  ]  \n\x1a");
    QTest::newRow("cut off in a header")
        << Damage::Bytes << QByteArray(ports + "[COMMUNICATION\nBAUDRATE=4800\nPORT=3");
    QTest::newRow("binary, last line ends in CR")
        << Damage::Bytes << AllByteValues(false) + "\n" + ports + AllByteValues(true) + "\xff\r";
    QTest::newRow("directory") << Damage::Directory << QByteArray();
    QTest::newRow("read fails") << Damage::ReadFails << QByteArray();
    QTest::newRow("FIFO") << Damage::Fifo << QByteArray();
    QTest::newRow("link to a null device") << Damage::LinkToNull << QByteArray();
    QTest::newRow("link to a zero device") << Damage::LinkToZero << QByteArray();
    QTest::newRow("too large") << Damage::TooLarge << QByteArray();
}

void CProfileFaultTest::damagedProfileGivesDefaults()
{
    QFETCH(Damage, damage);
    QFETCH(QByteArray, before);
    CAppFixture fixture;
    const QString path = ProfilePath();
    QVERIFY(QFile::remove(path));
    before.replace(kPorts, QByteArray::fromStdString("[PORTS]\nCOM1=" + fixture.m_pty.SlaveName() + "\n"));
    if (damage == Damage::Bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(before), before.size());
    } else if (damage == Damage::Directory) {
        QVERIFY(QDir().mkpath(path));
    } else if (damage == Damage::ReadFails) {
        // Reading /proc/self/mem at offset 0 fails with EIO: nothing is mapped there.
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), path));
    } else if (!MakeUnusable(damage, path)) {
        QSKIP("this node cannot be made here");
    }
    const QString node = Describe(path);

    CTerminalApp app{CProfile(path)};
    const bool bReadable = damage == Damage::Bytes;
    const QString caption = RunProgram(app, bReadable);
    const int stored[] = {app.m_nStoredPort,    app.m_nStoredBaudRate, app.m_nStoredByteSize,
                          app.m_nStoredParity,  app.m_nStoredStopBits, app.m_bStoredDtrDsr,
                          app.m_bStoredRtsCts,  app.m_bStoredXonXoff};
    for (int i = 0; i < 8; ++i)
        QCOMPARE(stored[i], kDefaults[i]);

    if (!bReadable) {
        // Writing now would replace what could not be read, so nothing is written.
        QCOMPARE(caption, QStringLiteral("Parvolin"));
        QCOMPARE(Describe(path), node);
        QVERIFY(damage != Damage::Directory || QDir(path).isEmpty());
        return;
    }
    // PORTS was readable, so COM1 opened on the pty.
    QCOMPARE(caption, QString::fromUtf8("COM1 波特率:1200 数据位:8 停止位:1位 校验位:无校验"));
    const QByteArray after = FileBytes(path);
    QVERIFY2(after.startsWith(before), after.constData());
    const std::string text = after.toStdString();
    for (int i = 0; i < 8; ++i)
        QCOMPARE(FindProfileValue(text, "COMMUNICATION", kKeys[i]), std::to_string(kDefaults[i]));
    QCOMPARE(FindProfileValue(text, "PORTS", "COM1"), fixture.m_pty.SlaveName());
}

QTEST_MAIN(CProfileFaultTest)
#include "ProfileFaultTest.moc"
