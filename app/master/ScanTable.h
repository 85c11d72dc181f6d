#pragma once
// The scan list's table: one row an entry, the columns the user edits (protocol, slave or
// unit, function, start, count, period, enabled) and those the run fills in (achieved period,
// last response time, counts, why the last exchange failed).
//
//   protocol "MODBUS RTU", function "03"   --> MODBUS function 03 (hexadecimal, as on the line)
//   protocol "Host Link", function "RD"    --> Host Link header RD
//   protocol "文本", function "01 03 \00…" --> the send text with its check, as typed
//
// The start shows in the address numbering the window chose (see EntryAddressStyle).
#include <variant>

#include <QString>

#include "polling/ScanEntry.h"
#include "polling/ScanReply.h"
#include "polling/ScanScheduler.h"

class QTableWidget;

namespace scantable {

enum EColumn {
    kProtocol, kSlave, kFunction, kStart, kCount, kPeriod, kEnabled,
    kAchieved, kResponse, kReplies, kTimeouts, kExceptions, kBadChecks, kWhy,
    kColumnCount
};

QTableWidget* MakeTable();
// Puts `entry` in `row`, its counts blank, its start in `style`.
void FillRow(QTableWidget* pTable, int row, const polling::CScanEntry& entry,
             polling::EAddressStyle style);
// The entry of `row`, its start typed in `style` and `base` giving what the table does not
// show; or why the row is wrong.
std::variant<polling::CScanEntry, QString> EntryOfRow(const QTableWidget* pTable, int row,
                                                      const polling::CScanEntry& base,
                                                      polling::EAddressStyle style);
// Shows each start typed in `from` in `to` instead; a start that does not read stays as typed.
void Restyle(QTableWidget* pTable, polling::EAddressStyle from, polling::EAddressStyle to);
void ShowCounts(QTableWidget* pTable, int row, const polling::CScanCounts& counts,
                const polling::CScanReply& reply);
// Whether the user may edit the entries' columns.
void SetEditable(QTableWidget* pTable, bool bEditable);

}  // namespace scantable
