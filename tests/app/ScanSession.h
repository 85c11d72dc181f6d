#pragma once
// The scan list's window on the main window's COM1, which the simulated controller serves, and
// what its tests do with the register table.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include "AppFixture.h"
#include "SimPeer.h"
#include "app/master/RegisterTable.h"
#include "app/master/ScanWnd.h"

struct CScanSession {
    // The controller started with `options`, the main window on its line, the scan list open:
    // by the test, or with `asked` at the start as by --scan-list.
    explicit CScanSession(const std::vector<std::string>& options, const QString& asked = {});

    CScanWnd& Scan() const { return *m_pDlg->m_pScanWnd; }
    void Set(int row, int column, const QString& text) const;
    // The sum of a count column over the entries.
    std::uint64_t Sum(int column) const;
    // Two entries: MODBUS 03 of slave 1 every 40 ms, Host Link RD of unit 00 every 70 ms.
    void AddTwoEntries() const;

    CAppFixture fixture;
    CSimPeer m_peer;
    std::unique_ptr<CTestTerminalDlg> m_pDlg;
};

// Opens a list of the one entry `entryJson` in the window, its row chosen.
bool OpenOneEntry(CScanWnd& scan, const QTemporaryDir& dir, const QByteArray& entryJson);

// Types `text` into the value cell of `row` and ends the edit with `key`, Enter or Tab.
void EditValue(CRegisterTable& registers, int row, const QString& text, Qt::Key key);

QString Cell(const CRegisterTable& registers, int row, int column);
