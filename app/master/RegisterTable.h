#pragma once
// The register table of the scan list's chosen entry: one row a value (two registers for the
// 32-bit formats), with its address as the user numbers them, the value in the entry's format,
// the registers in hex, the time of the last reply that carried it, and the verdict of the
// last write to it. A value is written back by editing it and pressing Enter, never otherwise:
// leaving the cell puts the value back. A value that differs from the reading before of the
// same address is lit for kChangeShownMs; the first reading of an entry changes nothing.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QElapsedTimer>
#include <QTableWidget>

#include "polling/ScanEntry.h"

class QTimer;

class CRegisterTable : public QTableWidget {
public:
    enum EColumn { kAddress, kValue, kRaw, kUpdated, kWritten, kColumnCount };
    static constexpr int kChangeShownMs = 1000;

    explicit CRegisterTable(QWidget* pParent = nullptr);

    // Shows `entry`'s values, its addresses in `style`; `values` are its registers as last read
    // (empty before a reply or after a failed one).
    void Show(const polling::CScanEntry& entry, polling::EAddressStyle style,
              const std::vector<std::uint16_t>& values, const QDateTime& updated);
    // The verdict of a write at `address` of the entry shown.
    void ShowWritten(int address, const QString& verdict);

    // The user wrote `registers` at the 0-based `address`; a text when it cannot go, else empty.
    std::function<QString(int address, std::vector<std::uint16_t> registers)> m_onWrite;

private:
    void OnEdited(QTableWidgetItem* pItem);
    int RowOf(int address) const;
    // The value of `row` from `pRegs`, none when null, read at `updated`.
    void ShowValue(int row, const std::uint16_t* pRegs, polling::EValueFormat format,
                   const QDateTime& updated);
    // Lights the value of `row` that changed, or puts it back to plain.
    void Light(int row, bool bLit);
    void OnUnlight();

    polling::CScanEntry m_entry;
    std::vector<std::uint16_t> m_reading;  // the entry's last reading, to tell a change by
    std::vector<qint64> m_litUntil;        // by row, on m_clock; 0 for a plain value
    QElapsedTimer m_clock;
    QTimer* m_pUnlight;
    bool m_bFilling = false;
};
