#pragma once
// What a window test needs: a private configuration directory whose PORTS section maps COM1 to
// a pty (the master is the peer) and COM2 to COM16 to paths that do not exist, and the main
// window started in it with its port settings sheet answered.
#include <functional>
#include <memory>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include "PtyPair.h"
#include "app/TerminalDlg.h"

// Opens up the parts of the main window that a test drives directly.
class CTestTerminalDlg : public CTerminalDlg {
public:
    using CTerminalDlg::CTerminalDlg;
    using CTerminalDlg::DoDataExchange;
    using CTerminalDlg::OnInitDialog;
    using CTerminalDlg::OnTimer;
    using CTerminalDlg::OnSize;
};

// Runs `fn` on the next modal window of type T as soon as it shows, from the event loop, so a
// test can answer a sheet, a dialog or a message box that a handler opens and waits for.
template <class T>
void WhenModal(std::function<void(T*)> fn, int nTimeoutMs = 5000)
{
    auto* pPoll = new QTimer;
    auto nLeft = std::make_shared<int>(nTimeoutMs / 5);
    QObject::connect(pPoll, &QTimer::timeout, [pPoll, fn, nLeft] {
        // dynamic_cast, so that windows without Q_OBJECT (the main window) are found too.
        if (auto* pWindow = dynamic_cast<T*>(QApplication::activeModalWidget());
            pWindow && pWindow->isVisible()) {
            pPoll->deleteLater();
            pPoll->stop();
            fn(pWindow);
        } else if (--*nLeft <= 0) {
            pPoll->stop();
            pPoll->deleteLater();
        }
    });
    pPoll->start(5);
}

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

    QTemporaryDir m_configDir;
    CPtyPair m_pty;
};
