#pragma once
// The finder, "查找设备": asks each MODBUS slave address of a range (or each Host Link unit)
// at the port's settings or over a list of rates and parities, with a progress bar and the
// time left, and lists every address that answered with the setting and the reply, and every
// setting the port refused. "使用" takes a found setting into the port and the found address
// into a new entry of the scan list, asking what the search asked. The main window is
// left alone while it shows (the window is modal to it): the port is the finder's meanwhile.
#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

#include "polling/FinderPlan.h"

class CFinderRun;
class CSerialPort;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

class CFinderWnd : public QDialog {
public:
    enum EColumn { kSetting, kAddress, kReply, kColumns };

    // `port` is the main window's and outlives the window; `onPortSet` runs whenever the
    // finder has left the port open at the user's settings or at found ones.
    CFinderWnd(CSerialPort& port, std::function<void()> onPortSet, QWidget* pParent);

    bool IsSearching() const;
    // Why a search cannot start now (the main window sends continuously); empty when it can.
    std::function<QString()> m_whyNot;
    // The port's wake: bytes came.
    void OnWake();
    // Adds a found address's entry to the scan list; returns its place there, from 1.
    std::function<int(const polling::CScanEntry&)> m_onUseEntry;

    QComboBox* Protocol() const { return m_pProtocol; }
    QSpinBox* FirstAddress() const { return m_pFirst; }
    QSpinBox* LastAddress() const { return m_pLast; }
    QSpinBox* Timeout() const { return m_pTimeout; }
    QCheckBox* OverList() const { return m_pOverList; }
    QPushButton* StartButton() const { return m_pStart; }
    QPushButton* CancelButton() const { return m_pCancel; }
    QPushButton* UseButton() const { return m_pUse; }
    QProgressBar* Progress() const { return m_pProgress; }
    QLabel* Note() const { return m_pNote; }
    QTableWidget* Results() const { return m_pResults; }

protected:
    void reject() override;

private:
    QLayout* MakeOptions();
    void OnProtocol();
    void OnStart();
    void OnProgress();
    void OnEnded();
    void OnUse();
    void ShowResults();
    void EnableControls();
    // The row of the found address chosen in the results; -1 when none is.
    int SelectedFound() const;
    // The settings to try, or none with the reason in the note.
    std::optional<std::vector<polling::CFinderSetting>> SettingsToTry();

    CSerialPort& m_port;
    CFinderRun* m_pRun = nullptr;
    QComboBox* m_pProtocol = nullptr;
    QSpinBox* m_pFirst = nullptr;
    QSpinBox* m_pLast = nullptr;
    QSpinBox* m_pTimeout = nullptr;
    QCheckBox* m_pOverList = nullptr;
    QLineEdit* m_pRates = nullptr;
    QCheckBox* m_pParity[3] = {};
    QPushButton* m_pStart = nullptr;
    QPushButton* m_pCancel = nullptr;
    QPushButton* m_pUse = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QLabel* m_pNote = nullptr;
    QTableWidget* m_pResults = nullptr;
};
