// The main window's side of the frame window, which its button "帧(&F)" opens: the line log fed
// from the port's stamped chunks and the window refreshed from it while it shows, and the rules
// set from the port's settings whenever it opens.
#include <QTimer>

#include "app/TerminalDlg.h"
#include "app/frames/FrameWnd.h"
#include "serial/AdapterLatency.h"
#include "serial/LineClock.h"

void CTerminalDlg::StartLineTick()
{
    // A parentless timer: the window's own timers are the template's receive and send timers.
    m_pLineTimer = std::make_unique<QTimer>();
    connect(m_pLineTimer.get(), &QTimer::timeout, this, &CTerminalDlg::OnLineTick);
    m_pLineTimer->start(kLinePeriodMs);
}

void CTerminalDlg::OnFrames()
{
    if (!m_pFrameWnd)
        m_pFrameWnd = new CFrameWnd(m_frameFeed, this);
    ShowInFront(m_pFrameWnd);
    m_bLineRests = false;
    m_pLineTimer->start(CFrameWnd::kRefreshMs);
    OnLineTick();
}

void CTerminalDlg::OnLineTick()
{
    const bool bTook = TakeLineChunks();
    m_frameFeed.Flush(serial::StampNow().monoNs);
    if (m_pFrameWnd && m_pFrameWnd->isVisible()) {
        // Never at rest: the shown window's figures (the driver's counts) change on a silent line too.
        m_pFrameWnd->Refresh();
        return;
    }
    if (m_pLineTimer->interval() != kLinePeriodMs)
        m_pLineTimer->setInterval(kLinePeriodMs);
    if (!bTook && m_frameFeed.IsSettled())
        RestLineTick();
}

// As the receive tick rests: armed first, then what came meanwhile keeps it running.
void CTerminalDlg::RestLineTick()
{
    if (!m_pLineTimer->isActive())
        return;
    m_port.ArmWake();
    if (TakeLineChunks())
        return;
    m_pLineTimer->stop();
    m_bLineRests = true;
}

bool CTerminalDlg::TakeLineChunks()
{
    bool bTook = false;
    m_port.TakeLine([this, &bTook](const linedata::CChunk& chunk) {
        m_frameFeed.Add(chunk);
        bTook = true;
    });
    m_frameFeed.SetViewDropped(m_port.DroppedForRead());
    m_frameFeed.SetLineCounts(m_port.LineCounts());
    return bTook;
}

void CTerminalDlg::SetFrameRules()
{
    const std::int64_t latencyNs = serial::AdapterLatencyNs(m_port.DevicePath());
    m_frameFeed.SetLine(frames::LineFormatOf(m_port.m_nBaudRate, m_port.m_nByteSize & 0xFF,
                                             m_port.m_nParity & 0xFF, m_port.m_nStopBits & 0xFF),
                        latencyNs);
}
