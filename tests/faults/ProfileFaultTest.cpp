// Whole runs of the program on a damaged profile: a corrupt or binary file gives the defaults,
// its readable sections still work, and at exit the eight keys are added with every byte of it
// kept; a profile that cannot be read at all gives the defaults and is left alone.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "AppFixture.h"
#include "app/TerminalApp.h"
#include "framework/CodePage.h"
#include "framework/Profile.h"
#include "framework/ProfileText.h"
#include "framework/PropertySheet.h"

namespace {

enum class Damage {
    Bytes,      // the file holds the row's bytes
    Directory,  // parvolin.INI is a directory
    ReadFails,  // parvolin.INI leads to a file whose reading the kernel refuses with EIO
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
    WhenModal<CPropertySheet>([bConfirmSheet](CPropertySheet* pSheet) {
        QDialog* pDialog = pSheet;
        if (bConfirmSheet)
            pDialog->accept();
        else
            pDialog->reject();
    });
    QString caption;
    WhenModal<CTerminalDlg>([&caption](CTerminalDlg* pDlg) {
        caption = FromCodePage(pDlg->GetWindowText());
        static_cast<QDialog*>(pDlg)->reject();
    });
    app.InitInstance();
    return caption;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
    } else {
        // Reading /proc/self/mem at offset 0 fails with EIO: nothing is mapped there.
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), path));
    }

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
        const QFileInfo info(path);
        QVERIFY(damage == Damage::Directory ? info.isDir() && QDir(path).isEmpty()
                                            : info.symLinkTarget() == QStringLiteral("/proc/self/mem"));
        return;
    }
    // PORTS was readable, so COM1 opened on the pty.
    QCOMPARE(caption, QString::fromUtf8("COM1 波特率:1200 数据位:8 停止位:1位 校验位:无校验"));
    const QByteArray after = ReadAll(path);
    QVERIFY2(after.startsWith(before), after.constData());
    const std::string text = after.toStdString();
    for (int i = 0; i < 8; ++i)
        QCOMPARE(FindProfileValue(text, "COMMUNICATION", kKeys[i]), std::to_string(kDefaults[i]));
    QCOMPARE(FindProfileValue(text, "PORTS", "COM1"), fixture.m_pty.SlaveName());
}

QTEST_MAIN(CProfileFaultTest)
#include "ProfileFaultTest.moc"
