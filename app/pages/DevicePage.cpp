/*
 * Lets the user assign the present serial devices to COM numbers, working on choices that reach
 * the port map only on OK. For each number m_mapped holds the map's path when last shown and
 * m_chosen the user's choice; the two differ just where there is something to write. ShowDevices
 * brings both up to date with the map and may be called again while the page is open, without
 * losing choices.
 */
#include "app/pages/DevicePage.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

#include "app/ports/DeviceTip.h"
#include "app/ports/PortMap.h"
#include "res/ResourceIds.h"

namespace {

using res::Control;
using res::Kind;

// The page has the COM page's size, so the sheet keeps its size.
constexpr Control kControls[] = {
    {res::IDC_STATIC, Kind::Label, res::kNone, "已连接的设备：", {7, 3, 191, 8}},
    {res::IDC_STATIC, Kind::Label, res::kNone, "COM 号与设备 [PORTS]:", {7, 36, 191, 8}},
};
// These are x, y, width and height in dialog units. The table ends at 45 + 36 = 81, just above the
// failure text at 82, which ends at 7 + 143 = 150, left of the button at 152.
constexpr res::Rect kDeviceListRect = {7, 12, 191, 22};
constexpr res::Rect kTableRect = {7, 45, 191, 36};
constexpr res::Rect kFailureRect = {7, 82, 143, 24};
constexpr res::Rect kDevicesButtonRect = {152, 88, 46, 14};

constexpr res::DialogTemplate kDevicePage{
    0, "设备", {0, 0, 205, 106}, "System", 10, false, kControls, {},
};

// Port indexes count from 0, COM numbers from 1: index 0 is COM1.
QString ComName(int nPort)
{
    return QStringLiteral("COM%1").arg(nPort + 1);
}

}  // namespace

CDevicePage::CDevicePage(CPortMap& map)
    : CPropertyPage(&kDevicePage), m_map(map), m_pDevices(new QListWidget(this)),
      m_pTable(new QTableWidget(devices::kComCount, 2, this)), m_pFailure(new QLabel(this)),
      m_btnDevices(new QPushButton(QString::fromUtf8("设备…"), this))
{
    m_btnDevices->setGeometry(DialogUnitsToPixels(kDevicesButtonRect));
    connect(m_btnDevices, &QPushButton::clicked, this, [this] {
        if (m_onDevices)
            m_onDevices(this);
    });
    m_pDevices->setGeometry(DialogUnitsToPixels(kDeviceListRect));
    m_pTable->setGeometry(DialogUnitsToPixels(kTableRect));
    m_pFailure->setGeometry(DialogUnitsToPixels(kFailureRect));
    m_pFailure->setWordWrap(true);
    m_pFailure->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pTable->horizontalHeader()->hide();
    m_pTable->verticalHeader()->hide();
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    m_pTable->setColumnWidth(0, m_pTable->fontMetrics().horizontalAdvance(QStringLiteral("COM16 ")) + 8);
    // Each row needs both its name item and its combo box before ShowDevices runs, since
    // FillChoice uses the two without a check.
    for (int n = 0; n < devices::kComCount; ++n) {
        auto* pName = new QTableWidgetItem(ComName(n));
        pName->setFlags(Qt::ItemIsEnabled);
        m_pTable->setItem(n, 0, pName);
        auto* pChoice = new QComboBox;
        m_pTable->setCellWidget(n, 1, pChoice);
        // activated comes only from the user's own choice, so refilling a box in code never runs
        // OnChoice.
        connect(pChoice, &QComboBox::activated, this, [this, n] { OnChoice(n); });
    }
    // Nothing chosen yet: the first showing takes every number as the map has it.
    ShowDevices();
}

QComboBox* CDevicePage::Choice(int nPort) const
{
    return qobject_cast<QComboBox*>(m_pTable->cellWidget(nPort, 1));
}

void CDevicePage::ShowDevices()
{
    for (int n = 0; n < devices::kComCount; ++n) {
        const devices::CComSlot& slot = m_map.Slots()[std::size_t(n)];
        const std::string mapped = slot.m_bMapped ? slot.m_strPath : std::string();
        // A number the user left alone follows the map; one the user changed keeps the choice.
        if (m_chosen[std::size_t(n)] == m_mapped[std::size_t(n)])
            m_chosen[std::size_t(n)] = mapped;
        // Say the map had A and now has C: an untouched number goes from A to C, while one the
        // user set to B keeps B and, with C as its new baseline, is still written on OK.
        m_mapped[std::size_t(n)] = mapped;
        FillChoice(n);
    }
    FillDeviceList();
}

void CDevicePage::FillDeviceList()
{
    m_pDevices->clear();
    const auto& present = m_map.Devices();
    for (std::size_t d = 0; d < present.size(); ++d) {
        const int nCom = devices::ComOf(m_map.Slots(), present, int(d));
        QString number = nCom >= 0 ? ComName(nCom) : QString::fromUtf8("(无 COM 号)");
        if (present[d].m_bConsole)
            number += QStringLiteral(" ") + ConsoleText();
        auto* pItem = new QListWidgetItem(number + QStringLiteral("  ") +
                                          QString::fromStdString(devices::Description(present[d])));
        pItem->setToolTip(DeviceText(present[d]));
        if (present[d].m_bConsole)
            pItem->setForeground(m_pDevices->palette().brush(QPalette::Disabled, QPalette::Text));
        m_pDevices->addItem(pItem);
    }
    if (present.empty())
        m_pDevices->addItem(QString::fromUtf8("没有找到串口设备"));
}

// The choices of one number: free, the path it has, and every device present.
void CDevicePage::FillChoice(int nPort)
{
    // Each item carries its path as data, and the free item an empty one, so the choice is found
    // by path and not by position, which shifts as devices come and go.
    QComboBox* pChoice = Choice(nPort);
    const QSignalBlocker blocker(pChoice);
    pChoice->clear();
    pChoice->addItem(QString::fromUtf8("未映射 (默认 %1)")
                         .arg(QString::fromStdString(devices::DefaultNode(nPort))),
                     QString());
    const std::string& chosen = m_chosen[std::size_t(nPort)];
    bool bChosenListed = chosen.empty();
    for (const devices::CSerialDevice& device : m_map.Devices()) {
        const std::string name = devices::StableName(device);
        pChoice->addItem(QString::fromStdString(name), QString::fromStdString(name));
        pChoice->setItemData(pChoice->count() - 1, DeviceText(device), Qt::ToolTipRole);
        bChosenListed = bChosenListed || name == chosen;
    }
    // The chosen device may be unplugged; without an item of its own, findData would return -1 and
    // the box would go blank.
    if (!bChosenListed)
        pChoice->addItem(QString::fromStdString(chosen), QString::fromStdString(chosen));
    pChoice->setCurrentIndex(pChoice->findData(QString::fromStdString(chosen)));
    pChoice->setToolTip(PortTip(m_map, nPort));
    QFont font = m_pTable->font();
    font.setBold(m_map.HasUsableDevice(nPort));
    m_pTable->item(nPort, 0)->setFont(font);
}

// A device has one number: choosing it for this one frees the number it had.
void CDevicePage::OnChoice(int nPort)
{
    const std::string path = Choice(nPort)->currentData().toString().toStdString();
    m_chosen[std::size_t(nPort)] = path;
    if (path.empty())
        return;
    for (int n = 0; n < devices::kComCount; ++n) {
        const std::string& chosen = m_chosen[std::size_t(n)];
        const devices::CSerialDevice* pHeld = m_map.DeviceOf(n);
        // A number can hold the device under another of its names: if COM3 is mapped by one path
        // and COM1 now takes the device's stable name, the strings differ, but IsNamedBy finds the
        // match. That test counts only while the choice is still the mapped one, as DeviceOf knows
        // the map and not the pending choices.
        const bool bHoldsIt = chosen == path || (!chosen.empty() && chosen == m_mapped[std::size_t(n)] &&
                                                 pHeld && devices::IsNamedBy(*pHeld, path));
        if (n != nPort && bHoldsIt) {
            m_chosen[std::size_t(n)].clear();
            FillChoice(n);
        }
    }
}

void CDevicePage::ShowFailure(const QString& text)
{
    m_pFailure->setText(text.isEmpty() ? QString() : QString::fromUtf8("上次打开失败：") + text);
    // A long reason may not fit the page; the whole text is on the tooltip.
    m_pFailure->setToolTip(text);
}

void CDevicePage::OnOK()
{
    // Only changed numbers are written. Moving a device from COM3 to COM1 gives two calls: its
    // path for index 0 and an empty path for index 2.
    for (int n = 0; n < devices::kComCount; ++n) {
        if (m_chosen[std::size_t(n)] != m_mapped[std::size_t(n)])
            m_map.SetPath(n, m_chosen[std::size_t(n)]);
    }
    CPropertyPage::OnOK();
}
