// Why the port did not open, as the window tells it: on the COM button's tooltip, on the
// failed port's item and on the device page, while the caption stays the failure text.
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include "AppFixture.h"
#include "AsNobody.h"
#include "ComPageView.h"
#include "EnglishWords.h"
#include "HoldingProcess.h"
#include "SheetPages.h"
#include "app/ports/OpenFailure.h"
#include "devices/OpenReason.h"
#include "framework/CodePage.h"

#include <sys/stat.h>

using namespace res;

namespace {

// Starts the main window on port settings that cannot open and checks the reason it then gives.
// The settings go in through the start sheet, and the reason is read back by opening the sheet
// again. That sheet is modal, so its callback has to be in place before the call that opens it,
// and has to close it for that call to return. Each test builds a fixture and window of its own.
const QString kFailedTitle = QString::fromUtf8("COM口初始化失败");

ComPageView Settings(int nPort, const char* bits, int nParity)
{
    ComPageView view;
    view.nPort = nPort;
    view.strByteSize = QString::fromLatin1(bits);
    view.nParity = nParity;
    return view;
}

struct CShown {
    QString button;
    QString item;
    QString page;
};

// Where the window shows the reason: the button at once, the item and the page in the sheet.
CShown ShownReason(CTerminalDlg& dlg)
{
    CShown shown;
    shown.button = dlg.GetDlgItem(ID_COM_SETUP)->toolTip();
    WhenModal<CPropertySheet>([&](CPropertySheet* pSheet) {
        const int nPort = dlg.m_port.m_nPort;
        // The port number doubles as the row in the combo box, so the items have to stay in port
        // order from 0.
        shown.item = ComPageItem<QComboBox>(pSheet, IDC_PORT)->itemData(nPort, Qt::ToolTipRole).toString();
        for (const QLabel* pLabel : DevicePageOf(pSheet)->findChildren<QLabel*>())
            shown.page += pLabel->text();
        // Rejected, not accepted: this is only a look, and OnComSetup returns once the sheet is
        // closed.
        static_cast<QDialog*>(pSheet)->reject();
    });
    dlg.OnComSetup();
    return shown;
}

}  // namespace

class COpenFailureTest : public QObject {
    Q_OBJECT
private slots:
    void reasonIsShownInWords_data();
    void reasonIsShownInWords();
    void heldPortNamesTheProgramAndItsPid();
    void lineLeftExclusiveOpensAsRootAndSaysSo();
    void lineLeftExclusiveTellsANormalUserHowToFreeIt();
    void successClearsTheReason();
};

void COpenFailureTest::reasonIsShownInWords_data()
{
    QTest::addColumn<ComPageView>("settings");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no device at the path") << Settings(1, "8", 0) << QString::fromUtf8("不存在：这个路径下没有设备");
    QTest::newRow("data bits refused") << Settings(0, "7", 0) << QString::fromUtf8("不接受数据位 7");
    QTest::newRow("parity refused") << Settings(0, "8", 2) << QString::fromUtf8("不接受校验位 偶校验");
}

void COpenFailureTest::reasonIsShownInWords()
{
    QFETCH(ComPageView, settings);
    QFETCH(QString, reason);
    CAppFixture fixture;
    auto pDlg = fixture.StartWindow(true, [&](QDialog* pSheet) { SetComPage(pSheet, settings); });
    QCOMPARE(FromCodePage(pDlg->GetWindowText()), kFailedTitle);
    const QString path = QString::fromStdString(pDlg->m_port.DevicePath());
    const CShown shown = ShownReason(*pDlg);
    QVERIFY2(shown.button.contains(path) && shown.button.contains(reason), qPrintable(shown.button));
    QVERIFY2(shown.item.endsWith(shown.button), qPrintable(shown.item));
    QVERIFY2(shown.page.contains(shown.button), qPrintable(shown.page));
    for (const QString& text : {shown.item, shown.page})
        QVERIFY2(EnglishWords(text, {path}).isEmpty(), qPrintable(text));
}

// Another process holds the line as a port would, under a name of its own. The test made the
// line and keeps both its sides open: it is named as the line's maker, not as a holder.
void COpenFailureTest::heldPortNamesTheProgramAndItsPid()
{
    CAppFixture fixture;
    const CHoldingProcess holder(fixture.m_pty.SlaveName(), "line-holder");
    QVERIFY(holder.Pid() > 0);
    auto pDlg = fixture.StartWindow();
    QCOMPARE(FromCodePage(pDlg->GetWindowText()), kFailedTitle);
    const QString tip = pDlg->GetDlgItem(ID_COM_SETUP)->toolTip();
    const QString holders = QStringLiteral("line-holder (pid %1)").arg(holder.Pid());
    QVERIFY2(tip.contains(QString::fromUtf8("被其他程序占用：%1。").arg(holders)), qPrintable(tip));
    const QString maker = QString::fromStdString(devices::FindOpeners(fixture.m_pty.SlaveName()).m_makers.at(0).m_strName);
    const QString makerNamed = QStringLiteral("%1 (pid %2)").arg(maker).arg(getpid());
    QVERIFY2(tip.contains(QString::fromUtf8("建立这条虚拟线路的程序是 %1").arg(makerNamed)), qPrintable(tip));
    const QString path = QString::fromStdString(fixture.m_pty.SlaveName());
    QVERIFY2(EnglishWords(tip, {path, holders, makerNamed}).isEmpty(), qPrintable(tip));
}

// A program put the line in exclusive mode and was ended by a signal; the kernel lets root
// open the line, and the window does, saying why the line needed it.
void COpenFailureTest::lineLeftExclusiveOpensAsRootAndSaysSo()
{
    if (getuid() != 0)
        QSKIP("needs root, whom the kernel lets open a line in exclusive mode");
    CAppFixture fixture;
    QVERIFY(LeaveExclusiveByAnEndedProgram(fixture.m_pty.SlaveName()));
    auto pDlg = fixture.StartWindow();
    QCOMPARE(FromCodePage(pDlg->GetWindowText()), QString::fromUtf8("COM1 波特率:1200 数据位:8 停止位:1位 校验位:无校验"));
    const QString tip = pDlg->GetDlgItem(ID_COM_SETUP)->toolTip();
    QVERIFY2(tip.contains(QString::fromUtf8("已结束的程序留下的。已照样打开它。")), qPrintable(tip));
    QVERIFY(fixture.m_pty.PeerSend({'o', 'k'}));
    QVERIFY(CAppFixture::WaitFor([&] { return ShownBytes(*pDlg->m_listRecv) == Bytes{'o', 'k'}; }));
}

// The same line as user nobody, to whom the node is open: the kernel refuses, and the reason
// says who left it so and how to free it.
void COpenFailureTest::lineLeftExclusiveTellsANormalUserHowToFreeIt()
{
    if (getuid() != 0)
        QSKIP("needs root, to become a normal user");
    CPtyPair line;
    QVERIFY(LeaveExclusiveByAnEndedProgram(line.SlaveName()));
    QCOMPARE(chmod(line.SlaveName().c_str(), 0666), 0);
    const std::string path = line.SlaveName();
    const std::optional<std::string> text = RunAsNobody([&path] {
        CSerialPort port([&path](int) { return path; });
        port.SetHeldElsewhere(devices::IsHeldElsewhere);
        return port.Open() ? std::string("opened") : OpenFailureText(port).toStdString();
    });
    QVERIFY(text);
    const QString reason = QString::fromStdString(*text);
    QVERIFY2(reason.contains(QString::fromUtf8("找不到打开它的程序：多半是一个已结束的程序留下的")), qPrintable(reason));
    // The child shares this test's descriptors, the line's master among them: it may name
    // itself as the line's maker.
    static const QRegularExpression kFree(QString::fromUtf8("结束建立这条虚拟线路的程序(（(.*)）)?，再重新建立线路，即可释放它。"));
    const QRegularExpressionMatch free = kFree.match(reason);
    QVERIFY2(free.hasMatch(), qPrintable(reason));
    QVERIFY2(EnglishWords(reason, {QString::fromStdString(path), free.captured(2)}).isEmpty(), qPrintable(reason));
}

void COpenFailureTest::successClearsTheReason()
{
    CAppFixture fixture;
    auto pDlg = fixture.StartWindow(true, [&](QDialog* pSheet) { SetComPage(pSheet, Settings(1, "8", 0)); });
    QVERIFY(!pDlg->GetDlgItem(ID_COM_SETUP)->toolTip().isEmpty());
    WhenModal<CPropertySheet>([](CPropertySheet* pSheet) {
        SetComPage(pSheet, ComPageView());
        static_cast<QDialog*>(pSheet)->accept();
    });
    pDlg->OnComSetup();
    QVERIFY(pDlg->m_port.IsOpen());
    QCOMPARE(pDlg->GetDlgItem(ID_COM_SETUP)->toolTip(), QString());
    QCOMPARE(ShownReason(*pDlg).item, QString::fromUtf8("没有设备: ") +
                                          QString::fromStdString(fixture.m_pty.SlaveName()));
}

QTEST_MAIN(COpenFailureTest)
#include "OpenFailureTest.moc"
