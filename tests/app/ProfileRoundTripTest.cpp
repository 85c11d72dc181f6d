// A whole run of the program: the stored port values are read from the profile, the main window
// runs with its start sheet answered and ends by Esc, and the values are written back.
#include <termios.h>

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include "AppFixture.h"
#include "ComPageView.h"
#include "FileBytes.h"
#include "app/TerminalApp.h"
#include "framework/CodePage.h"
#include "framework/Profile.h"

namespace {

// What the handlers in RunProgram note down while the sheet and the main window are open. The
// tests judge it after InitInstance has returned, when neither window can be asked any more.
struct RunSeen {
    bool bSheetSeen = false;
    ComPageView sheet;
    QString caption;
    // Zeroed at the start, and left so when `nPeer` is -1.
    termios line{};  // as the peer `nPeer` saw it while the main window was open
    bool bEscEnded = false;
};

// Runs CTerminalApp::InitInstance; the sheet is confirmed or cancelled, the main window gets Esc.
RunSeen RunProgram(bool bConfirmSheet, int nPeer = -1)
{
    RunSeen seen;
    // Both handlers are set up before InitInstance runs the windows. They write into the local
    // `seen` by reference, which is sound because the windows run and end inside that call.
    AnswerSheet(bConfirmSheet, [&seen](QDialog* pSheet) {
        seen.bSheetSeen = true;
        seen.sheet = ReadComPage(pSheet);
    });
    WhenModal<CTerminalDlg>([&seen, nPeer](CTerminalDlg* pDlg) {
        seen.caption = FromCodePage(pDlg->GetWindowText());
        // Both ends of a pty share one set of line settings, so the peer's descriptor shows what
        // the program set on its own end. It is read here, before Esc ends the window.
        if (nPeer >= 0)
            tcgetattr(nPeer, &seen.line);
        QWidget* pFocus = pDlg->focusWidget() ? pDlg->focusWidget() : pDlg;
        QTest::keyClick(pFocus, Qt::Key_Escape);
        seen.bEscEnded = !pDlg->isVisible();
        // If Esc left the window open, it is closed here so that the run can end. bEscEnded stays
        // false, so the test reports a failure instead of hanging.
        if (!seen.bEscEnded)
            static_cast<QDialog*>(pDlg)->reject();
    });
    // The braces matter: with parentheses the line would declare a function named `app` rather
    // than create the object.
    CTerminalApp app{CProfile(ProfilePath())};
    app.InitInstance();
    return seen;
}

QString ProfileText()
{
    // Latin-1 maps each byte to one character, so comparing two such texts compares the bytes of
    // the file.
    return QString::fromLatin1(FileBytes(ProfilePath()));
}

void AppendToProfile(const QByteArray& text)
{
    QFile file(ProfilePath());
    QVERIFY(file.open(QIODevice::Append));
    file.write(text);
}

// Each key of the section once, with this value as signed decimal text.
QString KeyFault(const QString& profile, const QString& key, const QString& value)
{
    // Matching in any letter case also finds a key that was added a second time in another
    // spelling. All matches are gathered, so a duplicate gives a fault such as "PORT is 0,3", a
    // missing key gives "PORT is " with nothing after it, and one right value gives an empty
    // string.
    const QRegularExpression line(QStringLiteral("^%1=(.*)$").arg(key),
                                  QRegularExpression::MultilineOption |
                                      QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    for (auto it = line.globalMatch(profile); it.hasNext();)
        found << it.next().captured(1).trimmed();
    return found == QStringList{value} ? QString() : key + QStringLiteral(" is ") + found.join(',');
}

// The order is that of the `written` lists in the test data; storedValuesComeBack pairs the two by
// index.
const QStringList kKeys = {QStringLiteral("PORT"),     QStringLiteral("BAUDRATE"),
                           QStringLiteral("BYTESIZE"), QStringLiteral("PARITY"),
                           QStringLiteral("STOPBITS"), QStringLiteral("DTRDSR"),
                           QStringLiteral("RTSCTS"),   QStringLiteral("XONXOFF")};

}  // namespace

class CProfileRoundTripTest : public QObject {
    Q_OBJECT
private slots:
    void storedValuesComeBack_data();
    void storedValuesComeBack();
    void everythingElseInTheFileIsKept();
    void storedValuesNeverReachThePortOrTheSheet();
};

void CProfileRoundTripTest::storedValuesComeBack_data()
{
    QTest::addColumn<bool>("bNoFile");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QStringList>("written");  // the eight values in key order
    const QStringList defaults = {"0", "9600", "8", "0", "0", "0", "0", "0"};
    QTest::newRow("no file") << true << QByteArray() << defaults;
    QTest::newRow("no section") << false << QByteArray() << defaults;
    // 264 is 0x108, and its low byte is 8.
    QTest::newRow("byte size 264 keeps its low byte")
        << false << QByteArray("[COMMUNICATION]\nBYTESIZE=264\n")
        << QStringList{"0", "9600", "8", "0", "0", "0", "0", "0"};
    // Cut to one byte, -1 becomes 255, 513 (0x201) becomes 1, and -249 becomes 7 (256 - 249).
    QTest::newRow("byte members are written without sign")
        << false << QByteArray("[COMMUNICATION]\nPARITY=-1\nSTOPBITS=513\nBYTESIZE=-249\n")
        << QStringList{"0", "9600", "7", "255", "1", "0", "0", "0"};
    QTest::newRow("any baud rate comes back unchanged")
        << false << QByteArray("[COMMUNICATION]\nBAUDRATE=123457\n")
        << QStringList{"0", "123457", "8", "0", "0", "0", "0", "0"};
    // The two extremes of a signed 32-bit number are among the values, so a narrower or unsigned
    // step on the way would show.
    QTest::newRow("32-bit members come back unchanged")
        << false
        << QByteArray("[COMMUNICATION]\nPORT=-3\nBAUDRATE=-1\nDTRDSR=7\nRTSCTS=2147483647\n"
                      "XONXOFF=-2147483648\n")
        << QStringList{"-3", "-1", "8", "0", "0", "7", "2147483647", "-2147483648"};
    QTest::newRow("names in another letter case")
        << false << QByteArray("[communication]\nbaudrate=4800\nByteSize=6\n")
        << QStringList{"0", "4800", "6", "0", "0", "0", "0", "0"};
}

void CProfileRoundTripTest::storedValuesComeBack()
{
    QFETCH(bool, bNoFile);
    QFETCH(QByteArray, section);
    QFETCH(QStringList, written);
    CAppFixture fixture;
    // The fixture must exist first: the profile removed here is already there once it has been
    // built.
    if (bNoFile)
        QVERIFY(QFile::remove(ProfilePath()));
    else
        AppendToProfile(section);
    // Without a file COM1 is the system's own device: the sheet is cancelled so nothing opens.
    const RunSeen seen = RunProgram(false);
    QVERIFY(seen.bSheetSeen);
    QCOMPARE(seen.caption, QStringLiteral("Parvolin"));
    QVERIFY(seen.bEscEnded);
    const QString profile = ProfileText();
    // Faults are gathered over all eight keys before the check, so one failure names each wrong
    // key and prints the whole profile.
    QStringList faults;
    for (int i = 0; i < kKeys.size(); ++i) {
        if (const QString fault = KeyFault(profile, kKeys[i], written[i]); !fault.isEmpty())
            faults << fault;
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ") + "\n" + profile));
}

// Comments, other sections and other keys stay, in their order; a second run changes nothing.
void CProfileRoundTripTest::everythingElseInTheFileIsKept()
{
    CAppFixture fixture;
    const QString before = ProfileText();
    AppendToProfile("; the line to the press\n[COMMUNICATION]\n; as last set\nBAUDRATE=19200\n"
                    "EXTRA=left alone\n\n[Other]\nkey=value\n");
    // Empty lines are left out because an empty string is found at any position and would prove
    // nothing.
    const QStringList original = ProfileText().split('\n', Qt::SkipEmptyParts);
    RunProgram(true);
    const QString afterFirst = ProfileText();
    int nFrom = 0;
    for (const QString& line : original) {
        const int nAt = afterFirst.indexOf(line, nFrom);
        QVERIFY2(nAt >= 0, qPrintable(line + " is gone or out of order:\n" + afterFirst));
        // The next search starts behind this match, so a line that moved ahead of its predecessor
        // is not found and counts as out of order.
        nFrom = nAt + int(line.size());
    }
    QVERIFY(afterFirst.startsWith(before));
    // The appended section held just BAUDRATE of these keys; after one run all eight stand at the
    // start of a line.
    for (const QString& key : kKeys)
        QVERIFY2(afterFirst.contains('\n' + key + '='), qPrintable(key));
    // This run starts from a file that already has all the keys, so writing them must replace
    // values in place and add no line.
    RunProgram(true);
    QCOMPARE(ProfileText(), afterFirst);
}

void CProfileRoundTripTest::storedValuesNeverReachThePortOrTheSheet()
{
    CAppFixture fixture;
    // Each value differs from what the sheet and the port are expected to show below, so a stored
    // value that got through would be noticed.
    AppendToProfile("[COMMUNICATION]\nPORT=1\nBAUDRATE=19200\nBYTESIZE=7\nPARITY=2\nSTOPBITS=2\n"
                    "DTRDSR=1\nRTSCTS=1\nXONXOFF=1\n");
    const RunSeen seen = RunProgram(true, fixture.m_pty.Master());
    QCOMPARE(seen.sheet.Describe(), ComPageView().Describe());
    QCOMPARE(seen.caption, QString::fromUtf8("COM1 波特率:1200 数据位:8 停止位:1位 校验位:无校验"));
    QCOMPARE(cfgetospeed(&seen.line), speed_t(B1200));
    // RTSCTS=1 is stored, yet hardware flow control must be off on the line.
    QCOMPARE(seen.line.c_cflag & CRTSCTS, tcflag_t(0));
}

QTEST_MAIN(CProfileRoundTripTest)
#include "ProfileRoundTripTest.moc"
