/*
 * Shows one row per COM number and writes the user's changes through the port map. A choice in the
 * box, a finished edit and the file dialog all end in Commit, which frees other numbers holding
 * the same device, stores the path, refreshes the map and redraws every row through ShowMap and
 * FillBox. The rows keep no mapping of their own: they are filled from the map's slots and
 * devices, so the map must outlive the table.
 */
#include "app/devices/ComMapTable.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

#include <filesystem>

#include "app/ports/DeviceTip.h"
#include "app/ports/PortMap.h"

namespace {

enum EColumn { kName, kPath, kBrowse, kColumns };

QString ComName(int nPort)
{
    // Port indexes count from 0 and the shown names from 1: index 0 is COM1.
    return QStringLiteral("COM%1").arg(nPort + 1);
}

// Where the file dialog starts: the folder of stable device names where there is one.
QString BrowseStart(const QString& current)
{
    if (!current.isEmpty())
        return QFileInfo(current).absolutePath();
    // With an error code, a folder that is missing or cannot be examined yields false instead of
    // an exception.
    std::error_code error;
    return std::filesystem::is_directory("/dev/serial/by-id", error) ? QStringLiteral("/dev/serial/by-id")
                                                                     : QStringLiteral("/dev");
}

}  // namespace

CComMapTable::CComMapTable(CPortMap& map, QWidget* pParent)
    : QTableWidget(devices::kComCount, kColumns, pParent), m_map(map)
{
    setHorizontalHeaderLabels({QStringLiteral("COM"), QString::fromUtf8("设备或路径 [PORTS]"), QString()});
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(kName, QHeaderView::ResizeToContents);
    horizontalHeader()->setSectionResizeMode(kPath, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(kBrowse, QHeaderView::ResizeToContents);
    setSelectionMode(QAbstractItemView::NoSelection);
    // Its size hint holds all sixteen rows, so that the window opens with them in sight.
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    for (int n = 0; n < devices::kComCount; ++n) {
        auto* pName = new QTableWidgetItem(ComName(n));
        pName->setFlags(Qt::ItemIsEnabled);
        setItem(n, kName, pName);
        auto* pBox = new QComboBox;
        pBox->setEditable(true);
        pBox->setInsertPolicy(QComboBox::NoInsert);
        pBox->lineEdit()->setPlaceholderText(QString::fromUtf8("未映射 (默认 %1)")
                                                 .arg(QString::fromStdString(devices::DefaultNode(n))));
        setCellWidget(n, kPath, pBox);
        // One edit may reach Commit by both of these connections; the second finds the path
        // already stored and returns.
        connect(pBox, &QComboBox::activated, this, [this, n, pBox](int nItem) { Commit(n, pBox->itemText(nItem)); });
        connect(pBox->lineEdit(), &QLineEdit::editingFinished, this, [this, n, pBox] { Commit(n, pBox->currentText()); });
        auto* pBrowse = new QToolButton;
        pBrowse->setText(QStringLiteral("…"));
        pBrowse->setToolTip(QString::fromUtf8("选择设备文件"));
        setCellWidget(n, kBrowse, pBrowse);
        connect(pBrowse, &QToolButton::clicked, this, [this, n] { OnBrowse(n); });
    }
    resizeRowsToContents();
    // Comes after the loop because FillBox uses the name item and the path box of every row.
    ShowMap();
}

QComboBox* CComMapTable::PathBox(int nPort) const
{
    // The index must be below kComCount; callers use the result unchecked, relying on the box the
    // constructor put in each row.
    return qobject_cast<QComboBox*>(cellWidget(nPort, kPath));
}

void CComMapTable::ShowMap()
{
    for (int n = 0; n < devices::kComCount; ++n)
        FillBox(n);
}

// The present devices by stable name, the console among them greyed; the edit holds the path.
void CComMapTable::FillBox(int nPort)
{
    QComboBox* pBox = PathBox(nPort);
    // A refresh must not wipe out a path half typed, so this row waits until the edit is committed
    // or loses focus.
    if (pBox->lineEdit()->hasFocus() && pBox->lineEdit()->isModified())
        return;
    const QSignalBlocker blocker(pBox);
    pBox->clear();
    for (const devices::CSerialDevice& device : m_map.Devices()) {
        pBox->addItem(QString::fromStdString(devices::StableName(device)));
        pBox->setItemData(pBox->count() - 1, DeviceText(device), Qt::ToolTipRole);
        if (device.m_bConsole)
            pBox->setItemData(pBox->count() - 1, palette().brush(QPalette::Disabled, QPalette::Text),
                              Qt::ForegroundRole);
    }
    const devices::CComSlot& slot = m_map.Slots()[std::size_t(nPort)];
    // Filling the list may make its first device current; this undoes it, so a free number does
    // not look mapped.
    pBox->setCurrentIndex(-1);
    pBox->setEditText(slot.m_bMapped ? QString::fromStdString(slot.m_strPath) : QString());
    pBox->lineEdit()->setModified(false);
    pBox->setToolTip(PortTip(m_map, nPort));
    QFont font = item(nPort, kName)->font();
    font.setBold(m_map.HasUsableDevice(nPort));
    item(nPort, kName)->setFont(font);
}

void CComMapTable::Commit(int nPort, const QString& text)
{
    const std::string path = text.trimmed().toStdString();
    const devices::CComSlot& slot = m_map.Slots()[std::size_t(nPort)];
    // An unmapped slot compares as "", so leaving an empty box of a free number writes nothing.
    if (path == (slot.m_bMapped ? slot.m_strPath : std::string()))
        return;
    bool bWritten = true;
    // An empty path frees only this number, so the search for other holders is skipped.
    for (int n = 0; n < devices::kComCount && !path.empty(); ++n) {
        const devices::CComSlot& other = m_map.Slots()[std::size_t(n)];
        const devices::CSerialDevice* pHeld = m_map.DeviceOf(n);
        // A number holds the device if its path is the same text or its present device also goes
        // by `path`. If COM3 has a device by its stable name and COM5 is given the same device's
        // /dev/ttyUSB0, COM3 is freed.
        const bool bHoldsIt = other.m_bMapped && (other.m_strPath == path || (pHeld && devices::IsNamedBy(*pHeld, path)));
        // SetPath stands left of && so that it still runs after an earlier write has failed.
        if (n != nPort && bHoldsIt)
            bWritten = m_map.SetPath(n, "") && bWritten;
    }
    bWritten = m_map.SetPath(nPort, path) && bWritten;
    if (!bWritten && m_onError)
        m_onError(QString::fromUtf8("无法写入配置文件 %1").arg(m_map.Profile().Path()));
    m_map.Refresh();
    // Without this, FillBox would take the text just committed for one still being typed and skip
    // the row while it has the focus.
    PathBox(nPort)->lineEdit()->setModified(false);
    ShowMap();
    if (m_onChanged)
        m_onChanged();
}

void CComMapTable::OnBrowse(int nPort)
{
    QComboBox* pBox = PathBox(nPort);
    // DontResolveSymlinks keeps a chosen by-id link as the path; its target, such as /dev/ttyUSB0,
    // can change when devices are plugged in again.
    const QString path = QFileDialog::getOpenFileName(this, QString::fromUtf8("选择设备文件"),
                                                      BrowseStart(pBox->currentText()), QString(), nullptr,
                                                      QFileDialog::DontResolveSymlinks);
    // A cancelled dialog returns an empty path, which Commit would take as a request to free the
    // number.
    if (!path.isEmpty())
        Commit(nPort, path);
}
