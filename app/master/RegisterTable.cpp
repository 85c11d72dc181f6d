/*
 * Shows one scan entry's readings as rows and turns an edited value cell into a write. Show fills
 * the rows and lights the values that differ from the last non-empty reading; one single-shot
 * timer puts the lights out. An edit goes through OnEdited to the m_onWrite callback, and
 * ShowWritten puts a verdict in the row. Filling and lighting raise itemChanged too, so m_bFilling
 * is set around them to keep them from being taken as edits.
 */
#include "app/master/RegisterTable.h"

#include <algorithm>
#include <utility>

#include <QColor>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QTimer>

#include "app/cells/ReadOnlyItem.h"
#include "polling/RegisterFormat.h"
#include "polling/ScanRequest.h"

namespace {

// Commits an edited value on Enter alone: the default delegate commits on leaving the cell too.
class CEnterOnlyDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Losing focus, Tab and Backtab close the editor without committing, so the typed text is
    // dropped; other keys, Enter among them, go to the base class.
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

// A changed value: light behind dark, whatever the theme.
const QColor kChangedBackground(0xFF, 0xF0, 0x90);
const QColor kChangedText(0x00, 0x00, 0x00);

// Four upper-case digits to a register: 10 and 7936 give "000A 1F00".
QString Hex(const std::uint16_t* regs, int count)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words << QStringLiteral("%1").arg(regs[i], 4, 16, QLatin1Char('0')).toUpper();
    return words.join(QLatin1Char(' '));
}

}  // namespace

CRegisterTable::CRegisterTable(QWidget* pParent)
    : QTableWidget(0, kColumnCount, pParent), m_pUnlight(new QTimer(this))
{
    m_clock.start();
    m_pUnlight->setSingleShot(true);
    connect(m_pUnlight, &QTimer::timeout, this, &CRegisterTable::OnUnlight);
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
    // Another entry's rows, and their write verdicts and lit values, go.
    const bool bSameEntry =
        polling::ReadsTheSame(m_entry, entry) && m_entry.format == entry.format && rowCount() > 0;
    // Only after the comparison above, which needs the old entry; RowOf and OnEdited work from
    // this copy.
    m_entry = entry;
    m_bFilling = true;
    const polling::EValueFormat format =
        polling::IsBitEntry(entry) ? polling::EValueFormat::kUnsigned : entry.format;
    // With two registers to a value, a count of 11 makes 5 rows, row 3 starts at values[6], and
    // the eleventh register gets no row.
    const int per = polling::RegistersPerValue(format);
    const int rows = entry.count / per;
    if (!bSameEntry) {
        // Passing through zero rows deletes the old items, including the verdict cells that
        // ShowValue would otherwise keep.
        setRowCount(0);
        m_reading.clear();
        m_litUntil.clear();
    }
    setRowCount(rows);
    m_litUntil.resize(std::size_t(rows));
    const polling::EAddressStyle shown = polling::EntryAddressStyle(entry, style);
    for (int row = 0; row < rows; ++row) {
        const std::size_t first = std::size_t(row * per);
        setItem(row, kAddress, ReadOnlyItem(QString::fromStdString(
                                          polling::FormatAddress(entry.start + int(first), entry.function, shown))));
        // A row whose registers are not all in `values` is shown blank, and is not compared with
        // the last reading.
        const bool bKnown = first + std::size_t(per) <= values.size();
        ShowValue(row, bKnown ? &values[first] : nullptr, format, updated);
        if (bKnown && first + std::size_t(per) <= m_reading.size() &&
            !std::equal(&values[first], &values[first] + per, &m_reading[first]))
            Light(row, true);
    }
    // A failed exchange reads nothing: the next reading is told from the last one that did.
    if (!values.empty())
        m_reading = values;
    m_bFilling = false;
}

// The value item is reused, so its light lasts across refills, and the verdict cell is made only
// when absent, so its text stays too.
void CRegisterTable::ShowValue(int row, const std::uint16_t* pRegs, polling::EValueFormat format,
                               const QDateTime& updated)
{
    QTableWidgetItem* pValue = item(row, kValue);
    if (!pValue) {
        pValue = new QTableWidgetItem;
        setItem(row, kValue, pValue);
    }
    const int per = polling::RegistersPerValue(format);
    pValue->setText(pRegs ? QString::fromStdString(polling::FormatValue(pRegs, format, m_entry.order)) : QString());
    setItem(row, kRaw, ReadOnlyItem(pRegs ? Hex(pRegs, per) : QString()));
    setItem(row, kUpdated, ReadOnlyItem(pRegs && updated.isValid() ? updated.toString(QStringLiteral("HH:mm:ss.zzz"))
                                                                 : QString()));
    if (!item(row, kWritten))
        setItem(row, kWritten, ReadOnlyItem(QString()));
}

void CRegisterTable::Light(int row, bool bLit)
{
    QTableWidgetItem* pValue = item(row, kValue);
    // Painting a cell raises itemChanged, which must not read as the user's edit.
    const bool bWasFilling = std::exchange(m_bFilling, true);
    pValue->setData(Qt::BackgroundRole, bLit ? QVariant(QBrush(kChangedBackground)) : QVariant());
    pValue->setData(Qt::ForegroundRole, bLit ? QVariant(QBrush(kChangedText)) : QVariant());
    // Put back rather than cleared, since Show calls this in the middle of its own fill.
    m_bFilling = bWasFilling;
    // A deadline on the table's own clock; 0 stands for not lit.
    m_litUntil[std::size_t(row)] = bLit ? m_clock.elapsed() + kChangeShownMs : 0;
    // A running timer is left alone: every light lasts equally long, so an earlier one is due
    // first, and OnUnlight then starts it again for the rest.
    if (bLit && !m_pUnlight->isActive())
        m_pUnlight->start(kChangeShownMs);
}

void CRegisterTable::OnUnlight()
{
    // At 1000 with deadlines 900, 1400 and 0, the first row goes out, the timer restarts for 400
    // ms, and the third was not lit.
    const qint64 now = m_clock.elapsed();
    qint64 next = 0;
    for (int row = 0; row < int(m_litUntil.size()); ++row) {
        const qint64 until = m_litUntil[std::size_t(row)];
        if (until != 0 && until <= now)
            Light(row, false);
        else if (until != 0 && (next == 0 || until < next))
            next = until;
    }
    if (next != 0)
        m_pUnlight->start(int(next - now));
}

// Any register of a value finds its row: from start 100 with two to a value, 104 and 105 both give
// row 2.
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
    // The row's first register: start 100, row 3 and two to a value give 106.
    const int address = m_entry.start + pItem->row() * per;
    const auto registers = polling::ParseValue(pItem->text().trimmed().toStdString(), format, m_entry.order);
    QString why;
    // A bit entry is parsed as a plain unsigned number, so its limit of 0 or 1 is checked here.
    if (!registers || (polling::IsBitEntry(m_entry) && (*registers)[0] > 1))
        why = QString::fromUtf8("值不对");
    else
        why = m_onWrite(address, *registers);
    m_bFilling = true;
    // An empty answer from m_onWrite leaves the row marked as being written; any other text is
    // shown as the reason.
    item(pItem->row(), kWritten)->setText(why.isEmpty() ? QString::fromUtf8("写入中…") : why);
    m_bFilling = false;
}
