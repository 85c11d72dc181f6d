#pragma once
// The scan list's window, "轮询表": the entries in a table the user adds to, edits and removes
// from; 开始 and 停止; the time-out, retries and pause; how addresses are numbered; open and
// save as a file. The run goes on the main window's port (see ScanRun.h).
#include <cstdint>
#include <functional>
#include <vector>

#include <QDialog>
#include <QString>

#include "app/master/ScanListFile.h"

class CAddressStyleBox;
class CRegisterTable;
class CScanRun;
class CSerialPort;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

class CScanWnd : public QDialog {
public:
    CScanWnd(CSerialPort& port, QWidget* pParent);

    CScanRun& Run() const { return *m_pRun; }
    bool IsRunning() const;
    // Why the master may not start now (the main window's continuous send runs); empty if it may.
    std::function<QString()> m_whyNot;
    void OnWake();

    // Opens the list in the file at `path` into the window; false, with the note, when not.
    bool OpenFile(const QString& path);
    // Saves the window's list; false, with the note, when not.
    bool SaveFile(const QString& path);
    // Opens the list last opened or saved, at the start: one that does not open leaves the
    // list as it is, with why in the note.
    void OpenLast(const QString& path);
    // A list was opened from or saved to `path`.
    std::function<void(const QString& path)> m_onFileUsed;
    // Adds `entry` after the last one and chooses it; returns its place, from 1.
    int AddEntry(const polling::CScanEntry& entry);

    QTableWidget* Table() const { return m_pTable; }
    CRegisterTable* Registers() const { return m_pRegisters; }
    QSpinBox* Timeout() const { return m_pTimeout; }
    QSpinBox* Retries() const { return m_pRetries; }
    QDoubleSpinBox* Pause() const { return m_pPause; }
    CAddressStyleBox* AddressStyle() const { return m_pAddressStyle; }
    QPushButton* AddButton() const { return m_pAdd; }
    QPushButton* StartButton() const { return m_pStart; }
    QPushButton* StopButton() const { return m_pStop; }
    QLabel* Note() const { return m_pNote; }

protected:
    void reject() override;

private:
    QLayout* MakeSettings();
    QLayout* MakeButtons();
    void ShowList(const CScanList& list);
    // The list in the file at `path` shown; why not, empty when it is.
    QString Load(const QString& path);
    // The entry of `row` as the table shows it, or why it is wrong.
    std::variant<polling::CScanEntry, QString> EntryAt(int row) const;
    void OnAddressStyle();
    // The list the window shows, or why it is none.
    std::variant<CScanList, QString> ListShown() const;
    void OnAdd();
    void OnRemove();
    void OnStart();
    void OnStop();
    void OnOpen();
    void OnSave();
    void ShowCounts();
    void ShowRunning();
    // The register table of the chosen entry.
    void ShowRegisters();
    QString OnWrite(int address, std::vector<std::uint16_t> registers);
    void OnWritten();

    CScanRun* m_pRun;
    CScanList m_list;  // the last list opened or saved, for the keys the window does not show
    QTableWidget* m_pTable;
    CRegisterTable* m_pRegisters;
    QSpinBox* m_pTimeout;
    QSpinBox* m_pRetries;
    QDoubleSpinBox* m_pPause;
    CAddressStyleBox* m_pAddressStyle;
    polling::EAddressStyle m_eStyle = polling::EAddressStyle::kZeroBased;  // the table's starts
    QPushButton* m_pAdd;
    QPushButton* m_pRemove;
    QPushButton* m_pStart;
    QPushButton* m_pStop;
    QPushButton* m_pOpen;
    QPushButton* m_pSave;
    QLabel* m_pNote;
};
