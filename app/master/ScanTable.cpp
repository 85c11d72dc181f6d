/*
 * Maps scan entries to the rows of a table widget and back. FillRow writes an entry as text,
 * EntryOfRow checks the text a user typed and builds an entry from it, and ShowCounts refreshes
 * the result columns. The table's cells are the only state; the functions keep nothing between
 * calls. The address style isn't stored in the table, so callers pass the one the start column is
 * written in and call Restyle when it changes.
 */
#include "app/master/ScanTable.h"

#include <QHeaderView>
#include <QTableWidget>

#include "polling/ScanRequest.h"

namespace scantable {
namespace {

// Indexed by the value of EScanProtocol, in FillRow to show a name and in ReadKind to turn a name
// back into the enumerator. The order must follow the enumeration, and a new protocol needs its
// name here.
const char* const kProtocolNames[] = {"MODBUS RTU", "Host Link", "文本"};

QTableWidgetItem* ItemAt(QTableWidget* pTable, int row, int column)
{
    QTableWidgetItem* pItem = pTable->item(row, column);
    if (!pItem) {
        pItem = new QTableWidgetItem;
        pTable->setItem(row, column, pItem);
    }
    return pItem;
}

// Columns from kAchieved on hold results, so their items get flags without ItemIsEditable. The
// columns before it keep an item's default flags and can be edited.
void SetText(QTableWidget* pTable, int row, int column, const QString& text)
{
    QTableWidgetItem* pItem = ItemAt(pTable, row, column);
    if (column >= kAchieved)
        pItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    pItem->setText(text);
}

// Gives the text ReadKind takes back for the same protocol. A MODBUS function is shown in hex with
// two digits: 3 as 03, 16 as 10.
QString FunctionText(const polling::CScanEntry& entry)
{
    switch (entry.protocol) {
    case polling::EScanProtocol::kModbusRtu:
        return QStringLiteral("%1").arg(entry.function, 2, 16, QLatin1Char('0')).toUpper();
    case polling::EScanProtocol::kHostLink:
        return QString::fromStdString(entry.header);
    case polling::EScanProtocol::kRawText:
        break;
    }
    return QString::fromStdString(entry.rawText);
}

// Both bounds are allowed values. A missing item, an empty cell and a text that is no whole number
// all give nothing, just like a number out of range.
std::optional<int> NumberAt(const QTableWidget* pTable, int row, int column, int low, int high)
{
    const QTableWidgetItem* pItem = pTable->item(row, column);
    bool bOk = false;
    const int value = pItem ? pItem->text().trimmed().toInt(&bOk) : 0;
    if (!bOk || value < low || value > high)
        return std::nullopt;
    return value;
}

QString ColumnName(const QTableWidget* pTable, int column)
{
    return pTable->horizontalHeaderItem(column)->text();
}

// A negative time stands for none and leaves the cell blank; 1,234,567 ns show as 1.2.
QString Ms(std::int64_t ns)
{
    return ns < 0 ? QString() : QString::number(double(ns) / 1e6, 'f', 1);
}

// Reads the protocol and function of `row` into `entry`; the column that is wrong, if one is.
std::optional<int> ReadKind(const QTableWidget* pTable, int row, polling::CScanEntry& entry)
{
    const QString protocol = pTable->item(row, kProtocol)->text().trimmed();
    const auto* pName = std::find_if(std::begin(kProtocolNames), std::end(kProtocolNames),
                                     [&](const char* name) { return protocol == QString::fromUtf8(name); });
    if (pName == std::end(kProtocolNames))
        return kProtocol;
    // The distance from the start of the names is the enumerator's value.
    entry.protocol = polling::EScanProtocol(pName - std::begin(kProtocolNames));
    // Not trimmed here, because spaces at either end of a raw text belong to what is sent. The
    // other two protocols trim it themselves.
    const QString function = pTable->item(row, kFunction)->text();
    bool bOk = true;
    switch (entry.protocol) {
    case polling::EScanProtocol::kModbusRtu:
        // Read as hex, so a typed 10 is function 16. The codes 01 to 7F pass; 80 and above are
        // refused, since MODBUS sets that bit to mark an exception reply.
        entry.function = function.trimmed().toInt(&bOk, 16);
        bOk = bOk && entry.function > 0 && entry.function < 0x80;
        break;
    case polling::EScanProtocol::kHostLink:
        // Lower case is accepted and stored in capitals: rd becomes RD. The header must then be
        // exactly two bytes long.
        entry.header = function.trimmed().toUpper().toStdString();
        bOk = entry.header.size() == 2;
        break;
    case polling::EScanProtocol::kRawText:
        entry.rawText = function.toStdString();
        break;
    }
    // Nothing returned means the row is right; a value is the column at fault. `entry` has already
    // been changed by then, so a caller that gets a column must not go on using it.
    return bOk ? std::nullopt : std::optional<int>(kFunction);
}

// The 0-based start of `row`, typed in `style` for an entry of `entry`'s kind.
std::optional<int> StartAt(const QTableWidget* pTable, int row, const polling::CScanEntry& entry,
                           polling::EAddressStyle style)
{
    // How the number is read depends on the entry's protocol and function, so ReadKind has to fill
    // `entry` before this is called.
    const QTableWidgetItem* pItem = pTable->item(row, kStart);
    if (!pItem)
        return std::nullopt;
    return polling::ParseAddress(pItem->text().trimmed().toStdString(), entry.function,
                                 polling::EntryAddressStyle(entry, style));
}

QString StartText(const polling::CScanEntry& entry, int start, polling::EAddressStyle style)
{
    return QString::fromStdString(
        polling::FormatAddress(start, entry.function, polling::EntryAddressStyle(entry, style)));
}

}  // namespace

// The labels stand in the order of the column numbers, and ColumnName takes the names in its error
// messages from them. The table has no parent yet, so the caller has to give it one or delete it.
QTableWidget* MakeTable()
{
    auto* pTable = new QTableWidget(0, kColumnCount);
    pTable->setHorizontalHeaderLabels(
        {QString::fromUtf8("协议"), QString::fromUtf8("站号"), QString::fromUtf8("功能"),
         QString::fromUtf8("起始"), QString::fromUtf8("数量"), QString::fromUtf8("周期(ms)"),
         QString::fromUtf8("启用"), QString::fromUtf8("实际周期(ms)"),
         QString::fromUtf8("响应(ms)"), QString::fromUtf8("应答"), QString::fromUtf8("超时"),
         QString::fromUtf8("异常"), QString::fromUtf8("校验错"), QString::fromUtf8("说明")});
    pTable->horizontalHeader()->setStretchLastSection(true);
    pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    pTable->verticalHeader()->hide();
    return pTable;
}

// The row must exist already; missing items are created and existing ones reused. The result
// columns are reset as well, so counts of an entry shown here before don't stay beside the new
// one.
void FillRow(QTableWidget* pTable, int row, const polling::CScanEntry& entry,
             polling::EAddressStyle style)
{
    SetText(pTable, row, kProtocol, QString::fromUtf8(kProtocolNames[int(entry.protocol)]));
    SetText(pTable, row, kSlave, QString::number(entry.slave));
    SetText(pTable, row, kFunction, FunctionText(entry));
    SetText(pTable, row, kStart, StartText(entry, entry.start, style));
    SetText(pTable, row, kCount, QString::number(entry.count));
    SetText(pTable, row, kPeriod, QString::number(entry.periodMs));
    QTableWidgetItem* pEnabled = ItemAt(pTable, row, kEnabled);
    // A box to tick and no text to edit, hence the flags leave out ItemIsEditable.
    pEnabled->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    pEnabled->setCheckState(entry.enabled ? Qt::Checked : Qt::Unchecked);
    ShowCounts(pTable, row, {}, {});
}

// Starts from `base`, so the fields without a column, such as the value format and word order,
// keep their values. The function text of the protocols not chosen is kept as well. The result is
// either a whole entry or a message naming the row, counted from 1, and the column.
std::variant<polling::CScanEntry, QString> EntryOfRow(const QTableWidget* pTable, int row,
                                                      const polling::CScanEntry& base,
                                                      polling::EAddressStyle style)
{
    polling::CScanEntry entry = base;
    const auto wrong = [&](int column) {
        return QString::fromUtf8("第 %1 项的“%2”不对。").arg(row + 1).arg(ColumnName(pTable, column));
    };
    // The kind comes first because the start address below is read according to it.
    if (const auto column = ReadKind(pTable, row, entry))
        return wrong(*column);
    // The pointers lead into the local `entry`, and the order decides which fault is reported when
    // several cells are wrong.
    const std::pair<int, int*> numbers[] = {{kSlave, &entry.slave}, {kStart, &entry.start},
                                            {kCount, &entry.count}, {kPeriod, &entry.periodMs}};
    for (const auto& [column, pValue] : numbers) {
        // The start goes through the address style; the others are plain numbers. Count is 1 to
        // 65535, slave 0 to 65535 and the period 0 to 3,600,000 ms, which is one hour.
        const auto value = column == kStart ? StartAt(pTable, row, entry, style)
                                            : NumberAt(pTable, row, column, column == kCount ? 1 : 0,
                                                       column == kPeriod ? 3'600'000 : 65535);
        if (!value)
            return wrong(column);
        *pValue = *value;
    }
    entry.enabled = pTable->item(row, kEnabled)->checkState() == Qt::Checked;
    return entry;
}

// Reads each start in the old style and writes it back in the new one, working from the cells so
// that edits not yet taken into an entry are kept. `from` must be the style the cells are in now,
// or the addresses shift.
void Restyle(QTableWidget* pTable, polling::EAddressStyle from, polling::EAddressStyle to)
{
    for (int row = 0; row < pTable->rowCount(); ++row) {
        polling::CScanEntry entry;
        // A row whose protocol or function can't be read is left as typed, and so is a start that
        // doesn't parse. EntryOfRow reports them when the row is taken.
        if (ReadKind(pTable, row, entry))
            continue;
        if (const auto start = StartAt(pTable, row, entry, from))
            SetText(pTable, row, kStart, StartText(entry, *start, to));
    }
}

// Touches only the result columns, so it can run after each exchange without disturbing what the
// user typed. The last column shows the reason carried by the reply and is empty when there is
// none.
void ShowCounts(QTableWidget* pTable, int row, const polling::CScanCounts& counts,
                const polling::CScanReply& reply)
{
    SetText(pTable, row, kAchieved, Ms(counts.achievedPeriodNs));
    SetText(pTable, row, kResponse, Ms(counts.lastResponseNs));
    SetText(pTable, row, kReplies, QString::number(counts.replies));
    SetText(pTable, row, kTimeouts, QString::number(counts.timeouts));
    SetText(pTable, row, kExceptions, QString::number(counts.exceptions));
    SetText(pTable, row, kBadChecks, QString::number(counts.badChecks));
    SetText(pTable, row, kWhy, QString::fromStdString(reply.why));
}

// Two steps are needed: the edit triggers govern typing into cells, but a check box reacts to a
// click regardless of them, so its flag is changed row by row. FillRow sets that flag anew, so a
// row filled while the table is locked needs this call after it.
void SetEditable(QTableWidget* pTable, bool bEditable)
{
    pTable->setEditTriggers(bEditable ? QAbstractItemView::DoubleClicked |
                                            QAbstractItemView::EditKeyPressed |
                                            QAbstractItemView::AnyKeyPressed
                                      : QAbstractItemView::NoEditTriggers);
    for (int row = 0; row < pTable->rowCount(); ++row) {
        if (QTableWidgetItem* pEnabled = pTable->item(row, kEnabled))
            pEnabled->setFlags(bEditable ? pEnabled->flags() | Qt::ItemIsUserCheckable
                                         : pEnabled->flags() & ~Qt::ItemIsUserCheckable);
    }
}

}  // namespace scantable
