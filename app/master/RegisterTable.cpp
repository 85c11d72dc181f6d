#include "app/master/RegisterTable.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>

#include "polling/RegisterFormat.h"
#include "polling/ScanRequest.h"

namespace {

// Commits an edited value on Enter alone: the default delegate commits on leaving the cell too.
class CEnterOnlyDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        auto* pEditor = qobject_cast<QWidget*>(pObject);
        if (pEditor && pEvent->type() == QEvent::FocusOut) {
            emit closeEditor(pEditor, NoHint);
            return false;
        }
        if (pEditor && pEvent->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(pEvent)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                emit closeEditor(pEditor, NoHint);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(pObject, pEvent);
    }
};

QString Hex(const std::uint16_t* regs, int count)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words << QStringLiteral("%1").arg(regs[i], 4, 16, QLatin1Char('0')).toUpper();
    return words.join(QLatin1Char(' '));
}

QTableWidgetItem* Shown(const QString& text)
{
    auto* pItem = new QTableWidgetItem(text);
    pItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return pItem;
}

}  // namespace

CRegisterTable::CRegisterTable(QWidget* pParent) : QTableWidget(0, kColumnCount, pParent)
{
    setHorizontalHeaderLabels({QString::fromUtf8("地址"), QString::fromUtf8("值"),
                               QString::fromUtf8("原始"), QString::fromUtf8("更新时间"),
                               QString::fromUtf8("写入")});
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    setItemDelegateForColumn(kValue, new CEnterOnlyDelegate(this));
    connect(this, &QTableWidget::itemChanged, this, &CRegisterTable::OnEdited);
}

void CRegisterTable::Show(const polling::CScanEntry& entry, polling::EAddressStyle style,
                          const std::vector<std::uint16_t>& values, const QDateTime& updated)
{
    // Another entry's rows, and their write verdicts, go.
    const bool bSameEntry = m_entry.protocol == entry.protocol && m_entry.slave == entry.slave &&
                            m_entry.function == entry.function && m_entry.header == entry.header &&
                            m_entry.start == entry.start && m_entry.count == entry.count &&
                            m_entry.format == entry.format && rowCount() > 0;
    m_entry = entry;
    m_bFilling = true;
    const polling::EValueFormat format =
        polling::IsBitEntry(entry) ? polling::EValueFormat::kUnsigned : entry.format;
    const int per = polling::RegistersPerValue(format);
    const int rows = entry.count / per;
    if (!bSameEntry)
        setRowCount(0);
    setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        const int first = row * per;
        setItem(row, kAddress, Shown(QString::fromStdString(
                                   polling::FormatAddress(entry.start + first, entry.function, style))));
        const bool bKnown = std::size_t(first + per) <= values.size();
        QTableWidgetItem* pValue = item(row, kValue);
        if (!pValue) {
            pValue = new QTableWidgetItem;
            setItem(row, kValue, pValue);
        }
        pValue->setText(bKnown ? QString::fromStdString(polling::FormatValue(&values[std::size_t(first)], format, entry.order))
                               : QString());
        setItem(row, kRaw, Shown(bKnown ? Hex(&values[std::size_t(first)], per) : QString()));
        setItem(row, kUpdated, Shown(bKnown && updated.isValid() ? updated.toString(QStringLiteral("HH:mm:ss.zzz")) : QString()));
        if (!item(row, kWritten))
            setItem(row, kWritten, Shown(QString()));
    }
    m_bFilling = false;
}

int CRegisterTable::RowOf(int address) const
{
    const polling::EValueFormat format =
        polling::IsBitEntry(m_entry) ? polling::EValueFormat::kUnsigned : m_entry.format;
    return (address - m_entry.start) / polling::RegistersPerValue(format);
}

void CRegisterTable::ShowWritten(int address, const QString& verdict)
{
    const int row = RowOf(address);
    if (row >= 0 && row < rowCount())
        item(row, kWritten)->setText(verdict);
}

void CRegisterTable::OnEdited(QTableWidgetItem* pItem)
{
    if (m_bFilling || pItem->column() != kValue || !m_onWrite)
        return;
    const polling::EValueFormat format =
        polling::IsBitEntry(m_entry) ? polling::EValueFormat::kUnsigned : m_entry.format;
    const int per = polling::RegistersPerValue(format);
    const int address = m_entry.start + pItem->row() * per;
    const auto registers = polling::ParseValue(pItem->text().trimmed().toStdString(), format, m_entry.order);
    QString why;
    if (!registers || (polling::IsBitEntry(m_entry) && (*registers)[0] > 1))
        why = QString::fromUtf8("值不对");
    else
        why = m_onWrite(address, *registers);
    m_bFilling = true;
    item(pItem->row(), kWritten)->setText(why.isEmpty() ? QString::fromUtf8("写入中…") : why);
    m_bFilling = false;
}
