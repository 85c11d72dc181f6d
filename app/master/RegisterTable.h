#pragma once
// The register table of the scan list's chosen entry: one row a value (two registers for the
// 32-bit formats), with its address as the user numbers them, the value in the entry's format,
// the registers in hex, the time of the last reply that carried it, and the verdict of the
// last write to it. A value is written back by editing it and pressing Enter, never otherwise:
// leaving the cell puts the value back.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QTableWidget>

#include "polling/ScanEntry.h"

class CRegisterTable : public QTableWidget {
public:
    enum EColumn { kAddress, kValue, kRaw, kUpdated, kWritten, kColumnCount };

    explicit CRegisterTable(QWidget* pParent = nullptr);

    // Shows `entry`'s values; `values` are its registers as last read (empty before a reply).
    void Show(const polling::CScanEntry& entry, polling::EAddressStyle style,
              const std::vector<std::uint16_t>& values, const QDateTime& updated);
    // The verdict of a write at `address` of the entry shown.
    void ShowWritten(int address, const QString& verdict);

    // The user wrote `registers` at the 0-based `address`; a text when it cannot go, else empty.
    std::function<QString(int address, std::vector<std::uint16_t> registers)> m_onWrite;

private:
    void OnEdited(QTableWidgetItem* pItem);
    int RowOf(int address) const;

    polling::CScanEntry m_entry;
    bool m_bFilling = false;
};
