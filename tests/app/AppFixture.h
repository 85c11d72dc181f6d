#pragma once
// What a window test needs: a private configuration directory whose PORTS section maps COM1 to
// a pty (the master is the peer) and COM2 to COM16 to paths that do not exist, and the main
// window started in it with its port settings sheet answered.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QByteArray>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include "PtyPair.h"
#include "SaveDialogAnswer.h"
#include "WhenModal.h"
#include "app/TerminalDlg.h"

class CListCtrl;

// Opens up the parts of the main window that a test drives directly.
class CTestTerminalDlg : public CTerminalDlg {
public:
    using CTerminalDlg::CTerminalDlg;
    using CTerminalDlg::DoDataExchange;
    using CTerminalDlg::OnInitDialog;
    using CTerminalDlg::OnTimer;
    using CTerminalDlg::OnSize;
};

class CAppFixture {
public:
    CAppFixture();

    // Constructs the main window, runs its start-up with the sheet confirmed (or cancelled) and
    // shows it. `prepareSheet` may change the sheet's controls before it is confirmed.
    std::unique_ptr<CTestTerminalDlg> StartWindow(
        bool bConfirmSheet = true, std::function<void(QDialog*)> prepareSheet = {});

    // Lets the window's event loop run until `done` holds or the time runs out.
    static bool WaitFor(const std::function<bool()>& done, int nTimeoutMs = 3000);

    QString ConfigDir() const { return m_configDir.path(); }

    // The scan list the next window is asked to open at its start, as by --scan-list.
    QString m_strScanListAsked;

    QTemporaryDir m_configDir;
    CPtyPair m_pty;
    // The open port on a device is that of a main window that shows.
    CPortsFound m_found{OpenWindowPort};

private:
    static const CSerialPort* OpenWindowPort(const std::string& device);
};

// Answers every message box that opens while it lives, one after another, and keeps what each
// one showed. A box is closed with its Yes button where it has one, else with OK, `nHoldMs`
// after it opened, so that timers can tick while it is open.
class CMessageBoxAnswerer {
public:
    struct CBox {
        int m_nIcon = 0;  // QMessageBox::Icon
        QString m_strText;
    };

    explicit CMessageBoxAnswerer(int nHoldMs = 0);
    QStringList Texts() const;

    std::vector<CBox> m_boxes;

private:
    void OnPoll();

    int m_nHoldMs = 0;
    QTimer m_poll;
    QPointer<QWidget> m_pAnswered;
};

// Confirms (OK) or cancels the next port settings sheet once `look`, if given, has read or
// changed it.
void AnswerSheet(bool bConfirm, std::function<void(QDialog*)> look = {});

// The main window's timer of that kind: the receive tick is its one coarse timer, continuous
// sending its one precise timer. Null when there is none.
QTimer* FindWindowTimer(const QWidget& window, Qt::TimerType type);

// The bytes the receive view shows, read back from the hex column of every row.
Bytes ShownBytes(const CListCtrl& list);

// A profile's text with the line of COM`nCom` in [PORTS] given `value`, as a write of that key
// alone leaves it.
QByteArray ReplacedLine(QByteArray text, int nCom, const QByteArray& value);

// The saved file for whole rows of 16 bytes from `nAddress` on, written out independently of
// the view's code.
std::string SavedFile(std::uint32_t nAddress, const Bytes& bytes);

// Clicks the button of that id, as the user would.
void Click(const CDialog& dlg, int id);

// Runs one receive tick now, as the receive timer would.
void RunReceiveTick(CTestTerminalDlg& dlg);

// The receive timer's next tick once it runs: how far off it was when it was first seen
// running (-1 when it did not run within 3 s), and what the view showed right after it.
// One period of the receive timer, and the 5 % a coarse timer may be moved by.
constexpr int kWithinPeriodMs = int(CTerminalDlg::kRecvPeriodMs) * 105 / 100;
struct CNextTick {
    int m_nDueInMs = -1;
    Bytes m_shown;
};
CNextTick NextReceiveTick(CTestTerminalDlg& dlg);

// Lets the event loop run until the receive timer rests (stops while nothing is due).
bool WaitForReceiveRest(CTestTerminalDlg& dlg);
