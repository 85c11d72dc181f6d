// The main window's side of the scan list: the scan list's window, which its button "轮询表…"
// opens, and the list opened at the start. The master runs on this window's port; a send of
// this window waits for the line between two of the master's exchanges, and the pause follows
// it too.
#include <QTimer>

#include "app/TerminalDlg.h"
#include "app/finder/FinderWnd.h"
#include "app/master/LastScanList.h"
#include "app/master/ScanRun.h"
#include "app/master/ScanWnd.h"

CScanWnd& CTerminalDlg::ScanWindow()
{
    if (!m_pScanWnd) {
        m_pScanWnd = new CScanWnd(m_port, this);
        // A profile that cannot be written keeps the list it had: nothing the user must act on.
        m_pScanWnd->m_onFileUsed = [this](const QString& path) { KeepLastScanList(m_portMap.Profile(), path); };
        // Nothing but the main window's own buttons stops its continuous send.
        m_pScanWnd->m_whyNot = [this] {
            if (IsContinuousSending())
                return QString::fromUtf8("连续发送时不能开始轮询：请先停止连续发送。");
            if (m_pFinderWnd && m_pFinderWnd->IsSearching())
                return QString::fromUtf8("查找设备时不能开始轮询：请先取消查找。");
            return QString();
        };
        CScanRun& run = m_pScanWnd->Run();
        run.m_foreignWaits = [this] { return m_bSendWaits; };
        run.m_onLineFree = [this] {
            m_bSendWaits = false;
            OnSend();
        };
    }
    return *m_pScanWnd;
}

void CTerminalDlg::OnScan()
{
    ScanWindow();
    ShowInFront(m_pScanWnd);
}

// A list asked for on the command line shows; the one last used opens quietly, so that a file
// gone since is a note in its window rather than a box in the way of the start.
void CTerminalDlg::OpenScanListAtStart()
{
    if (!m_strScanListAsked.isEmpty()) {
        ScanWindow().OpenFile(m_strScanListAsked);
        // Once the main window shows, so that the list's window lies over it.
        QTimer::singleShot(0, this, &CTerminalDlg::OnScan);
        return;
    }
    if (const QString last = LastScanList(m_portMap.Profile()); !last.isEmpty())
        ScanWindow().OpenLast(last);
}

bool CTerminalDlg::SendMustWait()
{
    if (!m_pScanWnd || m_pScanWnd->Run().LineFree())
        return false;
    m_bSendWaits = true;
    return true;
}

void CTerminalDlg::OnSentBeside()
{
    if (m_pScanWnd)
        m_pScanWnd->Run().OnForeignSend();
}

bool CTerminalDlg::ScanWaits() const
{
    return m_pScanWnd && m_pScanWnd->Run().Reading();
}
