// The device window on two stand-in devices (the kernel's console UART and an FTDI adapter, as
// the scan would give them) and on the test line, a pty the port has open. Run on a screen of
// 1280 x 1024.
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include "AppFixture.h"
#include "FileBytes.h"
#include "SheetPages.h"
#include "TestDevice.h"
#include "app/devices/ComMapTable.h"
#include "app/devices/DeviceWnd.h"
#include "app/devices/TuningPane.h"
#include "app/ports/DeviceChoices.h"
#include "app/ports/DeviceTip.h"
#include "app/ports/PortMap.h"
#include "framework/Profile.h"
#include "serial/DeviceTuner.h"

namespace {

const std::string kById = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";

devices::CSerialDevice ConsoleUart()
{
    devices::CSerialDevice uart = Device("/dev/ttyS0");
    uart.m_nUartType = 4;
    uart.m_strDriver = "serial8250";
    uart.m_bConsole = true;
    return uart;
}

devices::CSerialDevice Ftdi()
{
    devices::CSerialDevice ftdi = Device("/dev/ttyUSB0", "A50285BI", {kById},
                                         {"/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0"});
    ftdi.m_strVendor = "FTDI";
    ftdi.m_strProduct = "FT232R USB UART";
    ftdi.m_strVendorId = "0403";
    ftdi.m_strProductId = "6001";
    ftdi.m_strDriver = "ftdi_sio";
    return ftdi;
}

CPortMap MapOf(std::vector<devices::CSerialDevice> devices)
{
    return CPortMap(CProfile(ProfilePath()), [devices] { return devices; });
}

int RowOf(const CDeviceWnd& wnd, const std::string& path)
{
    for (int nRow = 0; nRow < wnd.Devices()->rowCount(); ++nRow) {
        if (wnd.RowPath(nRow) == path)
            return nRow;
    }
    return -1;
}

bool WithinViewport(QAbstractItemView* pView, const QRect& rect)
{
    return pView->viewport()->rect().contains(rect);
}

}  // namespace

class CDeviceWndTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void openingSizeShowsEveryMappingAndWholeNames();
    void consoleIsGreyNeverBoldNorChosenAtOpening();
    void pathTypedOrChosenGoesToPorts();
    void choiceForADeviceNotOpenIsKept();
    void ptyOfTheOpenPortSaysTheDriverSupportsNeither();
    void mainWindowButtonFollowsTheResize();
    void devicePageOpensTheWindowOverTheSheet();

private:
    std::unique_ptr<CAppFixture> m_pFixture;
    serial::CDeviceTuner m_tuner;
};

void CDeviceWndTest::init()
{
    m_pFixture = std::make_unique<CAppFixture>();
}

void CDeviceWndTest::openingSizeShowsEveryMappingAndWholeNames()
{
    if (QGuiApplication::primaryScreen()->availableGeometry().height() < 1024)
        QSKIP("the opening size is asked for on a screen 1280 x 1024");
    CPortMap map = MapOf({ConsoleUart(), Ftdi()});
    CDeviceWnd wnd(map, m_tuner, nullptr);
    wnd.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wnd));
    QVERIFY(wnd.screen()->availableGeometry().contains(wnd.frameGeometry()));
    CComMapTable* pMap = wnd.ComMap();
    for (int n = 0; n < devices::kComCount; ++n) {
        const QRect cell = pMap->visualItemRect(pMap->item(n, 0));
        QVERIFY2(WithinViewport(pMap, cell), qPrintable(QStringLiteral("COM%1 %2 %3 %4 %5 %6").arg(n + 1).arg(cell.bottom()).arg(pMap->viewport()->height()).arg(wnd.height()).arg(pMap->horizontalScrollBar()->isVisible())));
    }
    QTableWidget* pDevices = wnd.Devices();
    const int nRow = RowOf(wnd, kById);
    QVERIFY(nRow >= 0);
    const QRect cell = pDevices->visualItemRect(pDevices->item(nRow, CDeviceWnd::kName));
    QVERIFY(WithinViewport(pDevices, cell));
    QVERIFY2(cell.width() >= pDevices->fontMetrics().horizontalAdvance(QString::fromStdString(kById)),
             qPrintable(QString::number(cell.width())));
}

void CDeviceWndTest::consoleIsGreyNeverBoldNorChosenAtOpening()
{
    struct CCase {
        const char* m_szWhat;
        std::vector<devices::CSerialDevice> m_devices;
        std::string m_strChosen;  // empty: no row chosen
    } const cases[] = {
        {"console and adapter", {ConsoleUart(), Ftdi()}, kById},
        {"console alone", {ConsoleUart()}, ""},
    };
    for (const CCase& c : cases) {
        CPortMap map = MapOf(c.m_devices);
        CDeviceWnd wnd(map, m_tuner, nullptr);
        const int nConsole = RowOf(wnd, "/dev/ttyS0");
        QVERIFY2(nConsole >= 0, c.m_szWhat);
        QTableWidgetItem* pCom = wnd.Devices()->item(nConsole, CDeviceWnd::kCom);
        QCOMPARE(pCom->text(), ConsoleText());
        QVERIFY(!wnd.Devices()->item(nConsole, CDeviceWnd::kName)->font().bold());
        QCOMPARE(pCom->foreground().color(), wnd.palette().color(QPalette::Disabled, QPalette::Text));
        const QList<QTableWidgetItem*> chosen = wnd.Devices()->selectedItems();
        QCOMPARE(chosen.isEmpty() ? std::string() : wnd.RowPath(chosen.front()->row()), c.m_strChosen);
    }
    // Mapped by the user, the console has that number, and still is not bold; the port's
    // tooltip, as the sheet's COM list shows it, says what it is.
    CPortMap map = MapOf({ConsoleUart(), Ftdi()});
    CDeviceWnd wnd(map, m_tuner, nullptr);
    wnd.ComMap()->Commit(2, QStringLiteral("/dev/ttyS0"));
    QCOMPARE(wnd.Devices()->item(RowOf(wnd, "/dev/ttyS0"), CDeviceWnd::kCom)->text(), ConsoleText() + " COM3");
    QVERIFY(!wnd.ComMap()->item(2, 0)->font().bold());
    QVERIFY(!map.HasUsableDevice(2));
    QVERIFY2(PortTip(map, 2).startsWith(ConsoleText()), qPrintable(PortTip(map, 2)));
}

// A typed path, then the adapter picked for COM5 and moved on to COM6, which frees COM5: only
// those lines of PORTS change, through the profile's own write.
void CDeviceWndTest::pathTypedOrChosenGoesToPorts()
{
    const QByteArray before = FileBytes(ProfilePath());
    CPortMap map = MapOf({ConsoleUart(), Ftdi()});
    CDeviceWnd wnd(map, m_tuner, nullptr);
    wnd.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wnd));
    const QString typed = m_pFixture->ConfigDir() + "/plc-line";
    QComboBox* pBox = wnd.ComMap()->PathBox(2);
    pBox->lineEdit()->setFocus();
    pBox->lineEdit()->selectAll();
    QTest::keyClicks(pBox->lineEdit(), typed);
    QTest::keyClick(pBox->lineEdit(), Qt::Key_Return);
    QCOMPARE(FileBytes(ProfilePath()), ReplacedLine(before, 3, typed.toUtf8()));
    QCOMPARE(RowOf(wnd, typed.toStdString()) >= 0, true);

    for (int n : {4, 5}) {
        QComboBox* pChoice = wnd.ComMap()->PathBox(n);
        const int nItem = pChoice->findText(QString::fromStdString(kById));
        QVERIFY(nItem >= 0);
        pChoice->setCurrentIndex(nItem);
        emit pChoice->activated(nItem);
    }
    QByteArray expected = ReplacedLine(before, 3, typed.toUtf8());
    expected = ReplacedLine(expected, 5, "");
    expected = ReplacedLine(expected, 6, QByteArray::fromStdString(kById));
    QCOMPARE(FileBytes(ProfilePath()), expected);
    QCOMPARE(wnd.Devices()->item(RowOf(wnd, kById), CDeviceWnd::kCom)->text(), QStringLiteral("COM6"));
    QVERIFY(wnd.Devices()->item(RowOf(wnd, kById), CDeviceWnd::kName)->font().bold());
}

// The adapter is not open: its latency timer cannot be read here, the choice is kept under its
// stable name and said to be applied at the next open; the port finds it under that name
// whichever of its paths it opens.
void CDeviceWndTest::choiceForADeviceNotOpenIsKept()
{
    CPortMap map = MapOf({ConsoleUart(), Ftdi()});
    CDeviceWnd wnd(map, m_tuner, nullptr);
    wnd.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wnd));
    CTuningPane* pPane = wnd.Tuning();
    QVERIFY(pPane->Rs485Note()->text().startsWith(QString::fromUtf8("设备未打开")));
    pPane->LowLatency()->click();
    pPane->Rs485Enabled()->click();
    const serial::CDeviceTuning kept = ReadDeviceTuning(map.Profile(), kById);
    QCOMPARE(kept.m_lowLatency, std::optional<bool>(true));
    QVERIFY(kept.m_rs485 && kept.m_rs485->m_bEnabled);
    for (const char* path : {"/dev/ttyUSB0", "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0"})
        QCOMPARE(SettingsName(map, path), kById);
    QCOMPARE(ReadDeviceTuning(map.Profile(), "/dev/ttyUSB1"), serial::CDeviceTuning{});
}

// The port has the pty open: its row is chosen at the opening, and both settings say plainly
// that the driver does not support them; nothing fails and the line still works.
void CDeviceWndTest::ptyOfTheOpenPortSaysTheDriverSupportsNeither()
{
    auto pDlg = m_pFixture->StartWindow();
    pDlg->m_portMap = MapOf({ConsoleUart(), Ftdi()});
    pDlg->OnDevices();
    auto* pWnd = pDlg->findChild<CDeviceWnd*>();
    QVERIFY(pWnd && pWnd->isVisible());
    const QList<QTableWidgetItem*> chosen = pWnd->Devices()->selectedItems();
    QVERIFY(!chosen.isEmpty());
    QCOMPARE(pWnd->RowPath(chosen.front()->row()), m_pFixture->m_pty.SlaveName());
    CTuningPane* pPane = pWnd->Tuning();
    QCOMPARE(pPane->Rs485Note()->text(), QString::fromUtf8("此驱动不支持 RS-485 设置 (ENOTTY)"));
    QCOMPARE(pPane->LowLatencyNote()->text(), QString::fromUtf8("此驱动不支持低延迟设置 (ENOTTY)"));
    QCOMPARE(pPane->CountsNote()->text(), QString::fromUtf8("此驱动不提供计数"));
    QVERIFY(!pPane->Rs485Enabled()->isEnabled());
    QVERIFY(!pPane->LowLatency()->isEnabled());
    QVERIFY(pDlg->m_port.IsOpen());
    QVERIFY(m_pFixture->m_pty.PeerSend({0x31}));
    QVERIFY(CAppFixture::WaitFor([&] { return pDlg->m_nRecvCount > 0 || pDlg->m_nRecvLen > 0; }));
}

void CDeviceWndTest::mainWindowButtonFollowsTheResize()
{
    auto pDlg = m_pFixture->StartWindow();
    QCOMPARE(pDlg->m_btnDevices->text(), QString::fromUtf8("设备…"));
    QVERIFY(pDlg->m_btnDevices->y() > pDlg->m_btnFrames->y());
    pDlg->resize(pDlg->width() + 120, pDlg->height());
    QTRY_COMPARE(pDlg->m_btnDevices->geometry().right(), pDlg->m_btnFrames->geometry().right());
    QCOMPARE(pDlg->m_btnFrames->geometry().right(), pDlg->width() - 2);
}

// The sheet keeps its size; its device page's button opens the window over it, and a number
// given there shows on the page once the window is closed.
void CDeviceWndTest::devicePageOpensTheWindowOverTheSheet()
{
    QString pageChoice;
    bool bWindowOpened = false;
    m_pFixture->StartWindow(false, [&](QDialog* pSheet) {
        QVERIFY(static_cast<CPropertySheet*>(pSheet)->SetActivePage(2));
        CDevicePage* pPage = DevicePageOf(pSheet);
        WhenModal<CDeviceWnd>([&](CDeviceWnd* pWnd) {
            bWindowOpened = true;
            pWnd->ComMap()->Commit(3, m_pFixture->ConfigDir() + "/bench-line");
            pWnd->reject();
        });
        pPage->DevicesButton()->click();
        pageChoice = pPage->Choice(3)->currentData().toString();
    });
    QVERIFY(bWindowOpened);
    QCOMPARE(pageChoice, m_pFixture->ConfigDir() + "/bench-line");
}

QTEST_MAIN(CDeviceWndTest)
#include "DeviceWndTest.moc"
