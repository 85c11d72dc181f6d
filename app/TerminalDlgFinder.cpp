// The main window's side of the finder, which its button "查找…" opens: the port shown anew
// whenever the finder leaves it at the user's settings or at found ones, and the scan entry
// "使用" makes, which goes into the scan list's window.
#include "app/PortWatch.h"
#include "app/TerminalDlg.h"
#include "app/finder/FinderWnd.h"
#include "app/master/ScanWnd.h"

void CTerminalDlg::OnFinder()
{
    if (!m_pFinderWnd) {
        m_pFinderWnd = new CFinderWnd(m_port, [this] { OnPortSetByFinder(); }, this);
        m_pFinderWnd->m_whyNot = [this] {
            if (IsContinuousSending())
                return QString::fromUtf8("连续发送时不能查找设备：请先停止连续发送。");
            // Both read the port's replies themselves.
            if (m_pScanWnd && m_pScanWnd->IsRunning())
                return QString::fromUtf8("轮询时不能查找设备：请先停止轮询。");
            return QString();
        };
        m_pFinderWnd->m_onUseEntry = [this](const polling::CScanEntry& entry) {
            return ScanWindow().AddEntry(entry);
        };
    }
    ShowInFront(m_pFinderWnd);
}

void CTerminalDlg::OnPortSetByFinder()
{
    ShowOpenResult(m_port.IsOpen());
    SetFrameRules();
    m_pPortWatch->Follow();
    WakeTicks();
}
