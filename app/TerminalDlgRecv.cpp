// The receive side of the main window: the tick that drains the port into the view, Pause,
// Continue, Clear and Save.
#include <memory>
#include <string>
#include <vector>

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include "app/PortWatch.h"
#include "app/RecvView.h"
#include "app/TerminalDlg.h"
#include "app/finder/FinderWnd.h"
#include "app/master/ScanWnd.h"
#include "framework/FileDialog.h"
#include "framework/ReportList.h"
#include "framework/WriteAside.h"

bool CTerminalDlg::DrainPort()
{
    // The finder reads its answers itself; the line log still sees every byte.
    if ((m_pFinderWnd && m_pFinderWnd->IsSearching()) || ScanWaits())
        return true;
    unsigned char chunk[kDrainChunk + 1];
    do {
        const unsigned nRead = m_port.Read(chunk, kDrainChunk);
        if (nRead == 0)
            break;
        std::copy(chunk, chunk + nRead, m_recvBuf + m_nRecvLen);
        m_nRecvLen += static_cast<int>(nRead);
    } while (m_nRecvLen < kDrainStop);
    return true;
}

void CTerminalDlg::ReceiveTick()
{
    DrainPort();
    const bool bSilent = m_nRecvLen == 0;
    FollowUp();
    m_listRecv->BeginBatch(std::chrono::milliseconds(m_pace.Fetching() ? CRecvView::kMaxHoldMs : 0));
    ShowReceived();
    m_listRecv->EndBatch();
    if (bSilent)
        RestReceiveTick();
}

// After a tick that found nothing to show, the timer stops until the port wakes it. Armed
// first and looked at after, so bytes that come in between keep it running.
void CTerminalDlg::RestReceiveTick()
{
    if (m_bPaused || m_pace.Fetching() || !IsTimerRunning(kRecvTimer))
        return;
    m_port.ArmWake();
    if (m_port.WaitingForRead() == 0)
        KillTimer(kRecvTimer);
}

void CTerminalDlg::OnLineWake()
{
    m_port.TakeWake();
    m_pPortWatch->Check();
    WakeTicks();
    if (m_pFinderWnd)
        m_pFinderWnd->OnWake();
    if (m_pScanWnd)
        m_pScanWnd->OnWake();
}

// The receive timer starts as Continue starts it, so its first tick comes a whole period later;
// one that runs keeps its cadence. Before the start-up ends and while paused it stays as it is;
// the line tick runs from the window's making.
void CTerminalDlg::WakeTicks()
{
    if (m_bInitDone && !m_bPaused && !IsTimerRunning(kRecvTimer))
        SetTimer(kRecvTimer, kRecvPeriodMs);
    if (m_bLineRests) {
        m_bLineRests = false;
        m_pLineTimer->start(kLinePeriodMs);
    }
}

void CTerminalDlg::FollowUp()
{
    if (m_bPaused) {
        m_pace.Reset();
        return;
    }
    // A single shot apart from the window's timers: those take no period below 10 ms. At once
    // means once the event loop has nothing else to do: paints, input and the send timer still
    // come between the ticks.
    switch (m_pace.AfterDrain(m_nRecvLen, m_nRecvLen >= kDrainStop, m_paceClock.elapsed())) {
    case CReceivePace::Next::AtOnce:
        m_pEarlyTick->start(0);
        WakeTicks();
        break;
    case CReceivePace::Next::Soon:
        m_pEarlyTick->start(CReceivePace::kSoonMs);
        WakeTicks();
        break;
    case CReceivePace::Next::Period:
        break;
    }
}

void CTerminalDlg::ShowReceived()
{
    if (m_nRecvLen == 0)
        return;
    m_nRecvCount += m_nRecvLen;
    m_editRecvCount->setText(QString::number(m_nRecvCount));
    codec::AssembleRows(m_rows, *m_pRecvView, m_recvBuf, m_nRecvLen);
    m_nRecvLen = 0;
}

void CTerminalDlg::OnPause()
{
    m_bPaused = true;
    // The line log goes on getting every byte; those the view has no room for are dropped.
    m_port.HoldForRead(false);
    KillTimer(kRecvTimer);
    m_pEarlyTick->stop();
    m_listRecv->ReleaseHold();
    m_btnContinue->setEnabled(true);
    m_btnPause->setEnabled(false);
}

void CTerminalDlg::OnContinue()
{
    m_bPaused = false;
    m_port.HoldForRead(true);
    SetTimer(kRecvTimer, kRecvPeriodMs);
    m_btnContinue->setEnabled(false);
    m_btnPause->setEnabled(true);
}

void CTerminalDlg::OnClear()
{
    m_nRecvCount = 0;
    m_nRecvLen = 0;
    m_listRecv->BeginBatch();
    codec::ResetRows(m_rows, *m_pRecvView);
    m_listRecv->EndBatch();
    // A cleared view starts again at its left edge, where the address of the next row shows.
    m_listRecv->horizontalScrollBar()->setValue(0);
}

void CTerminalDlg::OnSave()
{
    if (RefusedWhileWriting())
        return;
    const std::optional<QString> path = GetSaveFileName(this, QStringLiteral("TXT"));
    if (!path)
        return;
    // The rows present now; those that come while the file is written wait for the next Save.
    auto lines = std::make_shared<std::vector<std::string>>();
    const int nRows = m_listRecv->GetItemCount();
    lines->reserve(std::size_t(nRows));
    for (int i = 0; i < nRows; ++i) {
        lines->push_back(m_listRecv->GetItemText(i, codec::kColAddress) +
                         m_listRecv->GetItemText(i, codec::kColHex) + "  " +
                         m_listRecv->GetItemText(i, codec::kColChars) + "\n");
    }
    FileContent content;
    content.m_nItems = lines->size();
    content.m_append = [lines](std::size_t nItem, std::string& out) { out += (*lines)[nItem]; };
    content.m_bTextMode = true;
    WriteFileAside(this, *path, std::move(content));
}
