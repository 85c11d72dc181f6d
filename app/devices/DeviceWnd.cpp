/*
 * Shows the serial devices in a table above two panes: the chosen device's settings and the COM
 * map. The port map is refreshed first, then FillDevices rebuilds the table from it, and
 * OnChooseDevice hands the selected row to the tuning pane. After a refresh that last call is made
 * by hand, since FillDevices blocks the table's signals. Rows are identified by the path kept on
 * their name cell, and present devices come before paths that are merely mapped. A timer repeats
 * the refresh while the window is visible.
 */
#include "app/devices/DeviceWnd.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>

#include "app/devices/ComMapTable.h"
#include "app/devices/DeviceTexts.h"
#include "app/devices/TuningPane.h"
#include "app/ports/DeviceChoices.h"
#include "app/ports/DeviceTip.h"
#include "app/ports/PortMap.h"
#include "serial/DeviceTuner.h"

namespace {

// Both roles are set on the name cell alone, so readers must ask column kName.
constexpr int kPathRole = Qt::UserRole;
constexpr int kConsoleRole = Qt::UserRole + 1;

QString Cell(const std::string& text)
{
    return text.empty() ? QStringLiteral("—") : QString::fromStdString(text);
}

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    // Equal text matches even when the file is gone; otherwise links are followed, so a stable
    // name matches the node it leads to. A failed lookup counts as different instead of throwing.
    return a == b || std::filesystem::equivalent(a, b, error);
}

// Where a path that is no present device leads, where that is somewhere else.
std::string NodeOf(const std::string& path)
{
    std::error_code error;
    const std::string node = std::filesystem::canonical(path, error).string();
    // Empty when the path does not resolve or already is its own target; Cell then shows a dash.
    return error || node == path ? std::string() : node;
}

}  // namespace

// One line of the device list: a present device, or a path PORTS names that no present device is.
struct CDeviceWnd::CRow {
    std::string m_strPath;
    // Points into the map's device list, so it is used only while the row is added; null for a
    // path with no present device.
    const devices::CSerialDevice* m_pDevice = nullptr;
    // Counted from 0, so 2 is shown as COM3; negative means no number.
    int m_nCom = -1;
};

CDeviceWnd::CDeviceWnd(CPortMap& map, serial::CDeviceTuner& tuner, QWidget* pParent)
    : QDialog(pParent), m_map(map), m_tuner(tuner), m_pDevices(new QTableWidget(0, kColumns, this)),
      m_pTuning(new CTuningPane(map.Profile(), tuner, this)), m_pComMap(new CComMapTable(map, this)),
      m_pNote(new QLabel(this)), m_pWatch(new QTimer(this))
{
    setWindowTitle(QString::fromUtf8("设备"));
    setSizeGripEnabled(true);
    m_pDevices->setHorizontalHeaderLabels({QStringLiteral("COM"), QString::fromUtf8("名称"), QString::fromUtf8("节点"),
                                           QString::fromUtf8("描述"), QString::fromUtf8("序列号"), QString::fromUtf8("驱动"),
                                           QString::fromUtf8("在位")});
    m_pDevices->verticalHeader()->hide();
    m_pDevices->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pDevices->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pDevices->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pDevices->setWordWrap(false);
    m_pDevices->horizontalHeader()->setStretchLastSection(true);
    m_pNote->setWordWrap(true);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    pButtons->button(QDialogButtonBox::Close)->setText(QString::fromUtf8("关闭"));
    auto* pLower = new QHBoxLayout;
    pLower->addWidget(m_pTuning, 2);
    pLower->addWidget(m_pComMap, 3);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pDevices, 1);
    pLayout->addLayout(pLower, 2);
    pLayout->addWidget(m_pNote);
    pLayout->addWidget(pButtons);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pDevices, &QTableWidget::itemSelectionChanged, this, &CDeviceWnd::OnChooseDevice);
    m_pComMap->m_onChanged = [this] {
        m_pNote->clear();
        FillDevices();
    };
    m_pComMap->m_onError = [this](const QString& text) { m_pNote->setText(text); };
    // Refilling happens only when Refresh reports true, so the table and the settings pane are
    // left alone on other ticks.
    connect(m_pWatch, &QTimer::timeout, this, [this] {
        if (m_map.Refresh()) {
            FillDevices();
            m_pComMap->ShowMap();
            OnChooseDevice();
        }
    });
    m_map.Refresh();
    FillDevices();
    m_pComMap->ShowMap();
    // Comes after the connect above, so that this selection fills the tuning pane; -1 selects
    // nothing.
    m_pDevices->selectRow(OpeningRow());
}

std::string CDeviceWnd::RowPath(int nRow) const
{
    const QTableWidgetItem* pItem = m_pDevices->item(nRow, kName);
    return pItem ? pItem->data(kPathRole).toString().toStdString() : std::string();
}

void CDeviceWnd::ShowDevices()
{
    m_map.Refresh();
    FillDevices();
    m_pComMap->ShowMap();
    // The port may have opened another device, or this one anew.
    OnChooseDevice();
}

void CDeviceWnd::FillDevices()
{
    // Remembered by path, since row numbers shift when devices come and go.
    const std::string chosen = m_pDevices->currentRow() >= 0 ? RowPath(m_pDevices->currentRow()) : std::string();
    // Emptying the table could otherwise report a lost selection and clear the tuning pane in the
    // middle of the refill.
    const QSignalBlocker blocker(m_pDevices);
    m_pDevices->setRowCount(0);
    const auto& present = m_map.Devices();
    // Present devices go first, so row d is device d; OpeningRow relies on this order.
    for (std::size_t d = 0; d < present.size(); ++d)
        AddRow({devices::StableName(present[d]), &present[d], devices::ComOf(m_map.Slots(), present, int(d))});
    for (int n = 0; n < devices::kComCount; ++n) {
        const devices::CComSlot& slot = m_map.Slots()[std::size_t(n)];
        if (slot.m_bMapped && slot.m_nDevice < 0)
            AddRow({slot.m_strPath, nullptr, n});
    }
    for (int nRow = 0; nRow < m_pDevices->rowCount(); ++nRow) {
        if (!chosen.empty() && RowPath(nRow) == chosen)
            m_pDevices->selectRow(nRow);
    }
    m_pDevices->resizeColumnsToContents();
}

void CDeviceWnd::AddRow(const CRow& row)
{
    const devices::CSerialDevice* pDevice = row.m_pDevice;
    std::error_code error;
    // A path without a listed device may still exist, so the disk is asked before it is called
    // absent.
    const bool bThere = pDevice || std::filesystem::exists(row.m_strPath, error);
    const bool bConsole = pDevice && pDevice->m_bConsole;
    QString com = row.m_nCom >= 0 ? QStringLiteral("COM%1").arg(row.m_nCom + 1) : QString();
    if (bConsole)
        com = com.isEmpty() ? ConsoleText() : ConsoleText() + QStringLiteral(" ") + com;
    const QString cells[kColumns] = {
        com.isEmpty() ? QStringLiteral("—") : com,
        QString::fromStdString(row.m_strPath),
        Cell(pDevice ? pDevice->m_strNode : NodeOf(row.m_strPath)),
        pDevice ? QString::fromStdString(devices::Description(*pDevice)) : QStringLiteral("—"),
        Cell(pDevice ? pDevice->m_strSerial : ""),
        Cell(pDevice ? pDevice->m_strDriver : ""),
        YesNo(bThere),
    };
    const int nRow = m_pDevices->rowCount();
    m_pDevices->insertRow(nRow);
    for (int c = 0; c < kColumns; ++c) {
        auto* pItem = new QTableWidgetItem(cells[c]);
        pItem->setToolTip(pDevice ? DeviceText(*pDevice) : cells[kName]);
        if (bConsole) {
            pItem->setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
            pItem->setToolTip(ConsoleText() + QString::fromUtf8(": 内核的消息和登录在这条线上，不是要测试的设备\n") +
                              DeviceText(*pDevice));
        }
        QFont font = pItem->font();
        font.setBold(pDevice && !bConsole && row.m_nCom >= 0);
        pItem->setFont(font);
        m_pDevices->setItem(nRow, c, pItem);
    }
    m_pDevices->item(nRow, kName)->setData(kPathRole, QString::fromStdString(row.m_strPath));
    m_pDevices->item(nRow, kName)->setData(kConsoleRole, bConsole);
}

bool CDeviceWnd::IsOpenDevice(int nRow) const
{
    return m_tuner.IsOpen() && nRow >= 0 && SameFile(RowPath(nRow), m_tuner.DevicePath());
}

// The device the port has open, unless it is the console; else the first present device that
// is not the console; else none.
int CDeviceWnd::OpeningRow() const
{
    const auto isConsole = [this](int nRow) { return m_pDevices->item(nRow, kName)->data(kConsoleRole).toBool(); };
    for (int nRow = 0; nRow < m_pDevices->rowCount(); ++nRow) {
        if (IsOpenDevice(nRow) && !isConsole(nRow))
            return nRow;
    }
    // Rows from nPresent on are mapped paths without a present device: with 2 devices and 1 such
    // path, rows 0 and 1 are tried and row 2 is not.
    const int nPresent = int(m_map.Devices().size());
    for (int nRow = 0; nRow < nPresent; ++nRow) {
        if (!isConsole(nRow))
            return nRow;
    }
    return -1;
}

void CDeviceWnd::OnChooseDevice()
{
    const int nRow = m_pDevices->currentRow();
    // A row can stay current after its selection is cleared, so both are checked.
    const bool bChosen = nRow >= 0 && m_pDevices->item(nRow, kName)->isSelected();
    const std::string path = bChosen ? RowPath(nRow) : std::string();
    m_pTuning->ShowDevice(bChosen ? SettingsName(m_map, path) : std::string(), path, IsOpenDevice(nRow));
}

// Wide enough for every column whole, high enough for all sixteen numbers, where the screen
// has room.
void CDeviceWnd::SizeToContents()
{
    int nWidth = 2 * m_pDevices->frameWidth() + m_pDevices->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < kColumns; ++c)
        nWidth += m_pDevices->columnWidth(c);
    // The table's minimum is raised just long enough for the layout's size hint to include the
    // columns, then dropped so that the user can make the window narrower.
    m_pDevices->setMinimumWidth(nWidth);
    const QSize wanted = sizeHint();
    m_pDevices->setMinimumWidth(0);
    // The difference of the two sizes is the window frame, which must fit on the screen too.
    resize(wanted.boundedTo(screen()->availableGeometry().size() - (frameGeometry().size() - size())));
}

void CDeviceWnd::showEvent(QShowEvent* pEvent)
{
    // Sized at the first show only, so a size the user chose later is kept.
    if (!m_bSized) {
        m_bSized = true;
        SizeToContents();
    }
    // Read again at each show, since the settings may have changed while the window was hidden.
    OnChooseDevice();
    m_pWatch->start(kWatchMs);
    QDialog::showEvent(pEvent);
}

void CDeviceWnd::hideEvent(QHideEvent* pEvent)
{
    m_pWatch->stop();
    QDialog::hideEvent(pEvent);
}
