// Why the port did not open, as the window tells it: on the COM button's tooltip, on the
// failed port's item and on the device page, while the caption stays the failure text.
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include "AppFixture.h"
#include "ComPageView.h"
#include "HoldingProcess.h"
#include "SheetPages.h"
#include "framework/CodePage.h"

using namespace res;

namespace {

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
        shown.item = ComPageItem<QComboBox>(pSheet, IDC_PORT)->itemData(nPort, Qt::ToolTipRole).toString();
        for (const QLabel* pLabel : DevicePageOf(pSheet)->findChildren<QLabel*>())
            shown.page += pLabel->text();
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
}

// Another process holds the line as a port would, under a name of its own.
void COpenFailureTest::heldPortNamesTheProgramAndItsPid()
{
    CAppFixture fixture;
    const CHoldingProcess holder(fixture.m_pty.SlaveName(), "line-holder");
    QVERIFY(holder.Pid() > 0);
    auto pDlg = fixture.StartWindow();
    QCOMPARE(FromCodePage(pDlg->GetWindowText()), kFailedTitle);
    const QString tip = pDlg->GetDlgItem(ID_COM_SETUP)->toolTip();
    QVERIFY2(tip.contains(QString::fromUtf8("被其他程序占用")), qPrintable(tip));
    QVERIFY2(tip.contains(QStringLiteral("line-holder (pid %1)").arg(holder.Pid())), qPrintable(tip));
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
