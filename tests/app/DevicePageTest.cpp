// The devices in the port settings sheet: the port list marks the items whose device is there
// and names it, and the device page moves a device to another number or frees one in PORTS.
// The device is the first one this machine has; it is only looked at, never opened.
#include <QComboBox>
#include <QListWidget>
#include <QTest>

#include "AppFixture.h"
#include "ComPageView.h"
#include "FileBytes.h"
#include "SheetPages.h"
#include "app/pages/DevicePage.h"
#include "devices/DeviceScan.h"
#include "framework/Profile.h"
#include "framework/PropertySheet.h"

using namespace res;

namespace {

void Choose(CDevicePage& page, int nPort, const QString& path)
{
    QComboBox* pChoice = page.Choice(nPort);
    const int nIndex = pChoice->findData(path);
    QVERIFY2(nIndex >= 0, qPrintable(path));
    pChoice->setCurrentIndex(nIndex);
    emit pChoice->activated(nIndex);
}

}  // namespace

class CDevicePageTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void portListMarksAndNamesPresentDevices();
    void devicePageMovesADeviceAndFreesANumber();
    void cancelledSheetLeavesPortsAsTheyWere();
    void openSheetFollowsADeviceLinkThatAppears();

private:
    std::optional<devices::CSerialDevice> m_device;
    std::unique_ptr<CAppFixture> m_pFixture;
};

// COM3 stands for the machine's first device; COM1 is the test line, COM2 leads nowhere.
void CDevicePageTest::init()
{
    const auto present = devices::PresentDevices(devices::ScanSerialDevices());
    if (present.empty())
        QSKIP("this machine has no serial device");
    m_device = present.front();
    m_pFixture = std::make_unique<CAppFixture>();
    QVERIFY(CProfile(ProfilePath()).WriteProfileString("PORTS", "COM3", m_device->m_strNode));
}

void CDevicePageTest::portListMarksAndNamesPresentDevices()
{
    QStringList tips;
    QList<bool> bold;
    m_pFixture->StartWindow(false, [&](QDialog* pSheet) {
        auto* pList = ComPageItem<QComboBox>(pSheet, IDC_PORT);
        for (int n : {1, 2}) {
            tips << pList->itemData(n, Qt::ToolTipRole).toString();
            bold << pList->itemData(n, Qt::FontRole).value<QFont>().bold();
        }
        QCOMPARE(pList->itemText(2), QStringLiteral("COM3"));
    });
    QCOMPARE(tips.value(0), QString::fromUtf8("没有设备: ") + m_pFixture->ConfigDir() + "/missing-tty");
    QVERIFY2(tips.value(1).contains(QString::fromStdString(devices::StableName(*m_device)) + "\n"),
             qPrintable(tips.value(1)));
    QVERIFY(tips.value(1).contains(QString::fromStdString(devices::Description(*m_device))));
    // The console is never bold, though its item names it.
    QCOMPARE(bold, (QList<bool>{false, !m_device->m_bConsole}));
    if (m_device->m_bConsole)
        QVERIFY2(tips.value(1).startsWith(QString::fromUtf8("系统控制台")), qPrintable(tips.value(1)));
}

// COM5 takes the device from COM3, which is freed with it; COM2 is freed by hand. Only these
// three lines of the profile change.
void CDevicePageTest::devicePageMovesADeviceAndFreesANumber()
{
    const QByteArray before = FileBytes(ProfilePath());
    const QString name = QString::fromStdString(devices::StableName(*m_device));
    QString deviceListed;
    m_pFixture->StartWindow(true, [&](QDialog* pSheet) {
        QVERIFY(static_cast<CPropertySheet*>(pSheet)->SetActivePage(2));
        CDevicePage* pPage = DevicePageOf(pSheet);
        deviceListed = pPage->DeviceList()->item(0)->text();
        Choose(*pPage, 4, name);
        QCOMPARE(pPage->Choice(2)->currentData().toString(), QString());
        Choose(*pPage, 1, QString());
    });
    QVERIFY2(deviceListed.startsWith(QStringLiteral("COM3 ")), qPrintable(deviceListed));
    QByteArray expected = ReplacedLine(before, 2, "");
    expected = ReplacedLine(expected, 3, "");
    expected = ReplacedLine(expected, 5, name.toUtf8());
    QCOMPARE(FileBytes(ProfilePath()), expected);
}

void CDevicePageTest::cancelledSheetLeavesPortsAsTheyWere()
{
    const QByteArray before = FileBytes(ProfilePath());
    m_pFixture->StartWindow(false, [&](QDialog* pSheet) {
        QVERIFY(static_cast<CPropertySheet*>(pSheet)->SetActivePage(2));
        Choose(*DevicePageOf(pSheet), 4, QString::fromStdString(devices::StableName(*m_device)));
    });
    QCOMPARE(FileBytes(ProfilePath()), before);
}

// A by-id link to the device is published while the sheet is open, as udev does when an
// adapter is plugged in: the device's item and the device page name it within the sheet's look.
void CDevicePageTest::openSheetFollowsADeviceLinkThatAppears()
{
    auto pDlg = m_pFixture->StartWindow(false);
    const QString root = m_pFixture->ConfigDir() + "/serial";
    QVERIFY(QDir().mkpath(root + "/by-id"));
    pDlg->m_portMap = CPortMap(CProfile(ProfilePath()), root.toStdString());
    const QString link = root + "/by-id/usb-Maker_Board_S1-if00";
    QString itemTip, listTip;
    WhenModal<CPropertySheet>([&](CPropertySheet* pSheet) {
        QVERIFY(QFile::link(QString::fromStdString(m_device->m_strNode), link));
        auto* pList = ComPageItem<QComboBox>(pSheet, IDC_PORT);
        CAppFixture::WaitFor([&] { return pList->itemData(2, Qt::ToolTipRole).toString().contains(link + "\n"); });
        itemTip = pList->itemData(2, Qt::ToolTipRole).toString();
        listTip = DevicePageOf(pSheet)->DeviceList()->item(0)->toolTip();
        static_cast<QDialog*>(pSheet)->reject();
    });
    pDlg->OnComSetup();
    QVERIFY2(itemTip.contains(link + "\n"), qPrintable(itemTip));
    QVERIFY2(listTip.startsWith(link + "\n"), qPrintable(listTip));
}

QTEST_MAIN(CDevicePageTest)
#include "DevicePageTest.moc"
