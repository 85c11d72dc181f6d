// The main window as it comes up: its controls, and the caption that the start sheet leaves.
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "AppFixture.h"
#include "ComPageView.h"
#include "RowsLineUp.h"
#include "app/StatusTitle.h"
#include "codec/RecvRows.h"
#include "framework/CodePage.h"
#include "framework/Controls.h"
#include "framework/PropertySheet.h"
#include "framework/ReportList.h"
#include "res/ResourceIds.h"

using namespace res;

namespace {

QStringList ComboTexts(const QComboBox* pCombo)
{
    QStringList texts;
    for (int i = 0; i < pCombo->count(); ++i)
        texts << pCombo->itemText(i);
    return texts;
}

QStringList Headings(const CListCtrl* pList)
{
    QStringList texts;
    const QAbstractItemModel* pModel = pList->header()->model();
    for (int nCol = 0; nCol < pModel->columnCount(); ++nCol)
        texts << pModel->headerData(nCol, Qt::Horizontal).toString();
    return texts;
}

}  // namespace

// The first two tests take a whole window through its start sheet; the third needs only a
// CSerialPort that is never opened. The _data slots supply the rows, and QtTest runs the test of
// the same name once for each.
class CStartupTest : public QObject {
    Q_OBJECT
private slots:
    void controlsAtStart();
    void captionAfterTheStartSheet_data();
    void captionAfterTheStartSheet();
    void statusTitleNamesTheSettings_data();
    void statusTitleNamesTheSettings();
};

// Through the modal run, as the application starts it, so that the first focus is the real one.
// The receive tick starts only once the start sheet has closed.
void CStartupTest::controlsAtStart()
{
    // The callbacks are set up before DoModal, which blocks until the window ends. They only
    // record into locals, and the checks follow afterwards: a failing check inside a callback
    // would return from that callback alone and leave the window running.
    CAppFixture fixture;
    CTestTerminalDlg dlg(fixture.m_pty.DevicePaths());
    // Starts as true, so the check below also fails if the sheet's callback never ran. The -1 in
    // nRowsAtStart does the same for the window's callback.
    bool bTickingDuringSheet = true;
    WhenModal<CPropertySheet>([&](CPropertySheet* pSheet) {
        bTickingDuringSheet = dlg.IsTimerRunning(CTerminalDlg::kRecvTimer);
        // Called through QDialog, where accept is public; being virtual, it still reaches an
        // override in the sheet.
        static_cast<QDialog*>(pSheet)->accept();
    });
    QWidget* pFocus = nullptr;
    bool bRested = false;
    CNextTick tick;
    int nRowsAtStart = -1;
    WhenModal<CTerminalDlg>([&](CTerminalDlg* pDlg) {
        pFocus = pDlg->focusWidget();
        // Counted before the peer sends its bytes, so that "ok" can't add to the rows of the
        // untouched window.
        nRowsAtStart = dlg.m_listRecv->GetItemCount();
        // The tick rests on the silent line, and the peer's bytes wake it.
        bRested = WaitForReceiveRest(dlg);
        if (bRested && fixture.m_pty.PeerSend({'o', 'k'}))
            tick = NextReceiveTick(dlg);
        // Reached even if the tick never rested or the send failed, as otherwise DoModal would not
        // return. Its code comes back as DoModal's result.
        pDlg->EndDialog(IDCANCEL);
    });
    QCOMPARE(dlg.DoModal(), IDCANCEL);
    QCOMPARE(pFocus, static_cast<QWidget*>(dlg.m_editSend));
    QVERIFY(!bTickingDuringSheet);
    QVERIFY(bRested);
    QVERIFY2(tick.m_nDueInMs >= 0 && tick.m_nDueInMs <= kWithinPeriodMs,
             qPrintable(QString::number(tick.m_nDueInMs)));
    QCOMPARE(tick.m_shown, (Bytes{'o', 'k'}));
    QVERIFY(!dlg.m_btnContinue->isEnabled());
    QVERIFY(dlg.m_btnPause->isEnabled());
    // An index of -1 means that nothing is selected: the list is filled, but no check is chosen
    // until the user picks one.
    QCOMPARE(dlg.m_cboCheck->currentIndex(), -1);
    // Compared entry by entry, so a change of order fails as well as a change of wording.
    QCOMPARE(ComboTexts(dlg.m_cboCheck),
             QString::fromUtf8("MODBUS CRC|16进制(99->FF)|16进制(99->HHLL)|16进制(99->LLHH)|"
                               "IEEE 浮点数(16位MODBUS)|FCS(omron PLC)|"
                               "一字节累加和(含第一个字节)ASCII|一字节累加和(不含第一个字节)ASCII|"
                               "一字节累加和(含第一个字节)二进制|一字节累加和(不含第一个字节)二进制")
                 .split('|'));
    QCOMPARE(dlg.m_cboChannel->currentText(), QStringLiteral("COM"));
    QCOMPARE(ComboTexts(dlg.m_cboChannel), (QStringList{"COM", "UDP"}));
    QCOMPARE(controls::GetWindowText(dlg.GetDlgItem(IDC_SEND_COUNT)), std::string("0"));
    QCOMPARE(controls::GetWindowText(dlg.m_editSend), std::string());
    QCOMPARE(controls::GetWindowText(dlg.GetDlgItem(IDC_VALUE)), std::string());
    QCOMPARE(Headings(dlg.m_listRecv), QString::fromUtf8("地址|数据|字符").split('|'));
    QCOMPARE(nRowsAtStart, 0);
    // Addresses, hex and characters all in the fixed-pitch font, so the rows' columns align.
    for (const int nCol : {codec::kColAddress, codec::kColHex, codec::kColChars})
        QVERIFY(RowsLineUp(dlg.m_listRecv->GetColumnFont(nCol)));
}

void CStartupTest::captionAfterTheStartSheet_data()
{
    QTest::addColumn<bool>("bConfirm");
    QTest::addColumn<int>("nPort");
    QTest::addColumn<QString>("strByteSize");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("bOpen");
    QTest::newRow("confirmed as shown")
        << true << 0 << "8" << QString::fromUtf8("COM1 波特率:1200 数据位:8 停止位:1位 校验位:无校验")
        << true;
    QTest::newRow("a port that cannot open")
        << true << 1 << "8" << QString::fromUtf8("COM口初始化失败") << false;
    // The device opens but refuses 7 data bits. The caption reports a failure while the port stays
    // open, unlike the row above, where both the caption and the port say no.
    QTest::newRow("settings the device refuses")
        << true << 0 << "7" << QString::fromUtf8("COM口初始化失败") << true;
    // The page is edited to port 1 and 7 data bits before the sheet is cancelled, which shows that
    // the edits are dropped: the caption names no port, and m_nPort stays 0.
    QTest::newRow("cancelled") << false << 1 << "7" << QStringLiteral("Parvolin") << false;
}

// Whatever the sheet's outcome, the receive tick does its work from the end of the start-up on.
void CStartupTest::captionAfterTheStartSheet()
{
    QFETCH(bool, bConfirm);
    QFETCH(int, nPort);
    QFETCH(QString, strByteSize);
    QFETCH(QString, caption);
    QFETCH(bool, bOpen);
    CAppFixture fixture;
    auto pDlg = fixture.StartWindow(bConfirm, [&](QDialog* pSheet) {
        ComPageView view;
        view.nPort = nPort;
        view.strByteSize = strByteSize;
        SetComPage(pSheet, view);
    });
    QCOMPARE(FromCodePage(pDlg->GetWindowText()), caption);
    QCOMPARE(pDlg->m_port.IsOpen(), bOpen);
    // An echoed send shows at the next tick, within one period, whether the port took it or not.
    QVERIFY(WaitForReceiveRest(*pDlg));
    // With this box checked, sent bytes also appear among the received ones, which gives the tick
    // something to show even when the port is closed.
    qobject_cast<QCheckBox*>(pDlg->GetDlgItem(IDC_SHOW_SEND))->setChecked(true);
    controls::SetWindowText(pDlg->m_editSend, "ok");
    pDlg->OnSend();
    const CNextTick tick = NextReceiveTick(*pDlg);
    QVERIFY2(tick.m_nDueInMs >= 0 && tick.m_nDueInMs <= kWithinPeriodMs,
             qPrintable(QString::number(tick.m_nDueInMs)));
    QCOMPARE(tick.m_shown, (Bytes{'o', 'k'}));
    // Port numbers count from 0 here, so 0 is COM1. A confirmed sheet leaves the row's port, a
    // cancelled one the initial 0.
    QCOMPARE(pDlg->m_port.m_nPort, bConfirm ? nPort : 0);
}

void CStartupTest::statusTitleNamesTheSettings_data()
{
    QTest::addColumn<int>("nPort");
    QTest::addColumn<int>("nBaudRate");
    QTest::addColumn<int>("nByteSize");
    QTest::addColumn<int>("nStopBits");
    QTest::addColumn<int>("nParity");
    QTest::addColumn<QString>("title");
    // The port number is shown plus one, so 2 gives COM3. Stop bits and parity are codes, not
    // amounts: stop codes 0, 1 and 2 read as 1, 1.5 and 2 bits, and parity 0, 1 and 2 as none, odd
    // and even.
    QTest::newRow("COM3 even") << 2 << 9600 << 7 << 2 << 2
                               << QString::fromUtf8("COM3 波特率:9600 数据位:7 停止位:2位 校验位:偶校验");
    QTest::newRow("COM16 odd") << 15 << 115200 << 5 << 0 << 1
                               << QString::fromUtf8("COM16 波特率:115200 数据位:5 停止位:1位 校验位:奇校验");
    // Baud rate and data bits go into the title as they are, with no range check: -300 and 264
    // appear unchanged.
    QTest::newRow("numbers as typed") << 0 << -300 << 264 << 1 << 0
                                      << QString::fromUtf8("COM1 波特率:-300 数据位:264 停止位:1.5位 校验位:无校验");
    // Stop code 3 and parity -1 have no wording, so their labels stay with nothing after them.
    QTest::newRow("codes off the lists") << 0 << 1200 << 8 << 3 << -1
                                         << QString::fromUtf8("COM1 波特率:1200 数据位:8 停止位: 校验位:");
}

// Apart from the open: a pty refuses 7 data bits and parity, so the title is built on settings.
void CStartupTest::statusTitleNamesTheSettings()
{
    QFETCH(int, nPort);
    QFETCH(int, nBaudRate);
    QFETCH(int, nByteSize);
    QFETCH(int, nStopBits);
    QFETCH(int, nParity);
    QFETCH(QString, title);
    CSerialPort port;
    port.m_nPort = nPort;
    port.m_nBaudRate = nBaudRate;
    port.m_nByteSize = nByteSize;
    port.m_nStopBits = nStopBits;
    port.m_nParity = nParity;
    const std::string bytes = StatusTitle(port);
    // StatusTitle returns code page bytes, so the expected text is converted before the two are
    // compared.
    QCOMPARE(bytes, ToCodePage(title));
    // Spelled out as bytes, so this check does not depend on ToCodePage. The title takes no port
    // and is the same for every row.
    QCOMPARE(OpenFailedTitle(), std::string("COM\xbf\xda\xb3\xf5\xca\xbc\xbb\xaf\xca\xa7\xb0\xdc"));
}

// The class is declared in a .cpp and not in a header, so its generated meta-object code has to be
// included after it.
QTEST_MAIN(CStartupTest)
#include "StartupTest.moc"
