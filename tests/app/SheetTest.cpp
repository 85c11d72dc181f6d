// The port settings sheet: what it shows, what confirming and cancelling it do to the port and
// the caption, the integer prompt of its number fields and the device tip of its port list.
#include <termios.h>

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "AppFixture.h"
#include "ComPageView.h"
#include "framework/CodePage.h"
#include "framework/Profile.h"
#include "framework/PropertySheet.h"
#include "framework/ReportList.h"

using namespace res;

namespace {

const QString kDefaultTitle = QString::fromUtf8("COM1 波特率:1200 数据位:8 停止位:1位 校验位:无校验");
const QString kFailedTitle = QString::fromUtf8("COM口初始化失败");

// Only the sheet's own buttons are searched, so a button on one of its pages with the same text is
// not found. The result is null when there is no match.
QPushButton* SheetButton(QDialog* pSheet, const QString& text)
{
    for (QPushButton* pButton : pSheet->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
        if (pButton->text() == text)
            return pButton;
    }
    return nullptr;
}

// Opens the sheet again from the running window, lets `act` work on it, then cancels it.
void ReopenSheet(CTerminalDlg& dlg, std::function<void(QDialog*)> act)
{
    // The handler is set up before OnComSetup, which does not return until the sheet is closed. It
    // holds its own copy of `act`.
    WhenModal<CPropertySheet>([act](CPropertySheet* pSheet) {
        act(pSheet);
        // `act` may have closed the sheet itself; only one that is still open is cancelled.
        if (pSheet->isVisible())
            static_cast<QDialog*>(pSheet)->reject();
    });
    dlg.OnComSetup();
}

ComPageView View(int nPort, const char* baud, const char* bits, int nParity, int nStopBits,
                 std::initializer_list<bool> checks)
{
    ComPageView view;
    view.nPort = nPort;
    view.strBaudRate = QString::fromLatin1(baud);
    view.strByteSize = QString::fromLatin1(bits);
    view.nParity = nParity;
    view.nStopBits = nStopBits;
    // The number of flags is not checked against the array they are copied into, so pass no more
    // than `checks` holds. The callers here give five.
    std::copy(checks.begin(), checks.end(), view.checks);
    return view;
}

}  // namespace

class CSheetTest : public QObject {
    Q_OBJECT
private slots:
    void startSheetShowsThePortDefaults();
    void showsTheLastConfirmedSettings_data();
    void showsTheLastConfirmedSettings();
    void cancelAfterSuccessKeepsThePortAndTheCaption();
    void integerPromptKeepsTheSheetOpen_data();
    void integerPromptKeepsTheSheetOpen();
    void portListTipShowsTheMappedDevice();
};

// The sheet exists only while the callback runs, so its state is copied into locals there and
// compared once StartWindow has returned.
void CSheetTest::startSheetShowsThePortDefaults()
{
    CAppFixture fixture;
    ComPageView shown;
    QStringList tabs;
    bool bApplyOff = false;
    auto pDlg = fixture.StartWindow(true, [&](QDialog* pSheet) {
        shown = ReadComPage(pSheet);
        const auto* pTabs = pSheet->findChild<QTabWidget*>();
        for (int i = 0; i < pTabs->count(); ++i)
            tabs << pTabs->tabText(i);
        QPushButton* pApply = SheetButton(pSheet, QStringLiteral("Apply"));
        // This stays false if there is no Apply button, so the one check below covers both its
        // presence and its being disabled.
        bApplyOff = pApply && !pApply->isEnabled();
        for (const char* text : {"OK", "Cancel", "Help"})
            QVERIFY2(SheetButton(pSheet, QString::fromLatin1(text)), text);
    });
    QCOMPARE(shown.Describe(), ComPageView().Describe());
    QCOMPARE(tabs, QString::fromUtf8("通讯口设置|SOCKET|设备").split('|'));
    QVERIFY(bApplyOff);
}

// Port numbers count from 0, so 0 is COM1 and 1 is COM2, which the fixture maps to a device that
// does not exist. The two failures share a caption but differ in the port: a missing device leaves
// it closed, while refused settings leave it open.
void CSheetTest::showsTheLastConfirmedSettings_data()
{
    QTest::addColumn<ComPageView>("confirmed");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("bOpen");
    QTest::newRow("opened anew")
        << View(0, "9600", "8", 0, 0, {false, false, true, false, true})
        << QString::fromUtf8("COM1 波特率:9600 数据位:8 停止位:1位 校验位:无校验") << true;
    QTest::newRow("a port that cannot open")
        << View(1, "4800", "7", 2, 2, {true, true, false, true, false}) << kFailedTitle << false;
    QTest::newRow("settings the device refuses")
        << View(0, "2400", "6", 1, 1, {false, false, false, false, false}) << kFailedTitle << true;
}

// Confirmed while COM1 is open: the open releases it first, and the next sheet shows the
// settings as confirmed, whatever the open made of them.
void CSheetTest::showsTheLastConfirmedSettings()
{
    QFETCH(ComPageView, confirmed);
    QFETCH(QString, title);
    QFETCH(bool, bOpen);
    CAppFixture fixture;
    auto pDlg = fixture.StartWindow();
    // Confirms that COM1 was open with the defaults, so the changes seen further down come from
    // the sheet confirmed next.
    QCOMPARE(FromCodePage(pDlg->GetWindowText()), kDefaultTitle);
    WhenModal<CPropertySheet>([&](CPropertySheet* pSheet) {
        SetComPage(pSheet, confirmed);
        static_cast<QDialog*>(pSheet)->accept();
    });
    pDlg->OnComSetup();
    QCOMPARE(FromCodePage(pDlg->GetWindowText()), title);
    QCOMPARE(pDlg->m_port.IsOpen(), bOpen);
    ComPageView shown;
    ReopenSheet(*pDlg, [&](QDialog* pSheet) { shown = ReadComPage(pSheet); });
    // In the failing cases too, the sheet must show what was confirmed and not what the port ended
    // up with.
    QCOMPARE(shown.Describe(), confirmed.Describe());
    // Cancelling the second sheet must not bring back the default caption or clear the failure.
    QCOMPARE(FromCodePage(pDlg->GetWindowText()), title);
}

void CSheetTest::cancelAfterSuccessKeepsThePortAndTheCaption()
{
    CAppFixture fixture;
    auto pDlg = fixture.StartWindow();
    // The lambda changes every kind of field and leaves the sheet open, so ReopenSheet cancels it
    // with all the edits unconfirmed.
    ReopenSheet(*pDlg, [](QDialog* pSheet) {
        SetComPage(pSheet, View(1, "300", "5", 2, 2, {true, true, true, false, false}));
    });
    QCOMPARE(FromCodePage(pDlg->GetWindowText()), kDefaultTitle);
    QVERIFY(pDlg->m_port.IsOpen());
    QCOMPARE(pDlg->m_port.m_nPort, 0);
    QCOMPARE(pDlg->m_port.m_nBaudRate, 1200);
    termios line{};
    // Both ends of a pseudo-terminal share one set of line settings, so reading them at the master
    // shows what the device really has, not just what the port object remembers.
    QCOMPARE(tcgetattr(fixture.m_pty.Master(), &line), 0);
    QCOMPARE(cfgetospeed(&line), speed_t(B1200));
    QVERIFY(fixture.m_pty.PeerSend({'o', 'k'}));
    // The window was not paused, so its own timer fetches the bytes; the wait gives it time to
    // run.
    QVERIFY(CAppFixture::WaitFor([&] { return pDlg->m_listRecv->GetItemCount() == 1; }));
    QCOMPARE(pDlg->m_listRecv->GetItemText(0, 2), std::string("ok"));
}

// When both number fields are bad, one prompt appears and it is for the data bits, so that field
// is the one named as failing.
void CSheetTest::integerPromptKeepsTheSheetOpen_data()
{
    QTest::addColumn<QString>("strBaudRate");
    QTest::addColumn<QString>("strByteSize");
    QTest::addColumn<int>("nFailing");
    QTest::newRow("empty baud rate") << "" << "8" << IDC_BAUDRATE;
    QTest::newRow("baud rate with letters") << "96OO" << "8" << IDC_BAUDRATE;
    QTest::newRow("both empty: data bits first") << "" << "" << IDC_BYTESIZE;
}

// OK is refused with the prompt, the failing field gets the focus with its text selected,
// nothing reaches the port; once the field holds a number, OK goes through.
void CSheetTest::integerPromptKeepsTheSheetOpen()
{
    QFETCH(QString, strBaudRate);
    QFETCH(QString, strByteSize);
    QFETCH(int, nFailing);
    CAppFixture fixture;
    QStringList boxes;
    bool bSheetOpen = false;
    bool bFocusInField = false;
    QString selected;
    // A value no port would hold, so the check fails if the callback never gets as far as reading
    // the parity.
    int nParityAfterPrompt = -1;
    auto pDlg = fixture.StartWindow(true, [&](QDialog* pSheet) {
        SetComPage(pSheet, View(0, "", "", 0, 0, {false, false, false, true, true}));
        // Parity is valid and differs from the port's 0. If the refused OK passed on the good
        // fields before stopping at the bad one, the later check would see 1.
        ComPageItem<QComboBox>(pSheet, IDC_PARITY)->setCurrentIndex(1);
        ComPageItem<QLineEdit>(pSheet, IDC_BAUDRATE)->setText(strBaudRate);
        ComPageItem<QLineEdit>(pSheet, IDC_BYTESIZE)->setText(strByteSize);
        // Set up before OK is clicked, because the click does not return until the box has been
        // answered.
        WhenModal<QMessageBox>([&boxes](QMessageBox* pBox) {
            boxes << pBox->windowTitle() << pBox->text() << QString::number(pBox->icon());
            pBox->button(QMessageBox::Ok)->click();
        });
        SheetButton(pSheet, QStringLiteral("OK"))->click();
        bSheetOpen = pSheet->isVisible();
        auto* pField = ComPageItem<QLineEdit>(pSheet, nFailing);
        bFocusInField = pSheet->focusWidget() == pField;
        selected = pField->selectedText();
        nParityAfterPrompt = dynamic_cast<CTerminalDlg*>(pSheet->parentWidget())->m_port.m_nParity;
        // Valid defaults go back into the fields so that the sheet can be confirmed after the
        // callback; the default caption checked at the end shows that it was.
        SetComPage(pSheet, ComPageView());
    });
    const QString appName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    QCOMPARE(boxes, (QStringList{appName, "Please enter an integer.",
                                 QString::number(QMessageBox::Warning)}));
    QVERIFY(bSheetOpen);
    QVERIFY(bFocusInField);
    // For an empty field this compares two empty strings; the row with letters is the one that
    // shows the text being selected.
    QCOMPARE(selected, nFailing == IDC_BAUDRATE ? strBaudRate : strByteSize);
    QCOMPARE(nParityAfterPrompt, 0);
    QCOMPARE(FromCodePage(pDlg->GetWindowText()), kDefaultTitle);
}

// A port without a key in PORTS is the system's device of that number.
void CSheetTest::portListTipShowsTheMappedDevice()
{
    CAppFixture fixture;
    CProfile profile(ProfilePath());
    // The profile is changed before the window starts, so the sheet already finds the entry in
    // this state when it looks up the device.
    QVERIFY(profile.WriteProfileString("PORTS", "COM16", ""));
    // Index 15 is COM16, whose device number is one less than the port's: /dev/ttyS15. The first
    // port comes again at the end to show that the tip follows the choice back as well as forward.
    const struct {
        int nPort;
        QString device;
    } kCases[] = {
        {0, QString::fromStdString(fixture.m_pty.SlaveName())},
        {1, fixture.ConfigDir() + "/missing-tty"},
        {15, QStringLiteral("/dev/ttyS15")},
        {0, QString::fromStdString(fixture.m_pty.SlaveName())},
    };
    QStringList tips;
    fixture.StartWindow(false, [&](QDialog* pSheet) {
        auto* pList = ComPageItem<QComboBox>(pSheet, IDC_PORT);
        for (const auto& c : kCases) {
            pList->setCurrentIndex(c.nPort);
            tips << pList->toolTip();
        }
    });
    for (std::size_t i = 0; i < std::size(kCases); ++i)
        QCOMPARE(tips.value(int(i)), kCases[i].device);
}

QTEST_MAIN(CSheetTest)
#include "SheetTest.moc"
