// The main window's side of the frame window: the button "帧(&F)" below the template's buttons,
// the line log fed from the port's line events, and the rules set from the port's settings
// whenever it opens. The line is recorded from the first time the frame window opens on, and
// goes on being recorded while the window is closed, so that it shows everything when it opens
// again; until then the port runs exactly as without a frame window.
#include <QPushButton>
#include <QTimer>

#include "app/TerminalDlg.h"
#include "app/frames/FrameWnd.h"
#include "framework/ControlFactory.h"
#include "serial/AdapterLatency.h"
#include "serial/LineClock.h"

namespace {

// Not part of the template, so that the template's controls stay as they are: the same kind
// and width as the buttons above it, one gap below "清除(&R)".
const res::Control kFramesButton = {-1, res::Kind::Button, res::kTabStop, "帧(&F)",
                                    {281, 136, 39, 14}};

}  // namespace

void CTerminalDlg::MakeFramesButton()
{
    m_btnFrames = static_cast<QPushButton*>(
        CreateControl(kFramesButton, DialogUnitsToPixels(kFramesButton.rect), this));
    connect(m_btnFrames, &QPushButton::clicked, this, &CTerminalDlg::OnFrames);
    // A parentless timer: the window's own timers are the template's receive and send timers.
    m_pLineTimer = std::make_unique<QTimer>();
    connect(m_pLineTimer.get(), &QTimer::timeout, this, &CTerminalDlg::OnLineTick);
}

void CTerminalDlg::OnFrames()
{
    if (!m_pFrameWnd) {
        m_pFrameWnd = new CFrameWnd(m_frameFeed, [this] { OnLineTick(); }, this);
        m_port.RecordLine(true);
        m_pLineTimer->start(kLinePeriodMs);
    }
    m_pFrameWnd->show();
    m_pFrameWnd->raise();
    m_pFrameWnd->activateWindow();
}

void CTerminalDlg::OnLineTick()
{
    m_port.TakeLineEvents(m_lineEvents);
    const bool bTook = !m_lineEvents.empty();
    m_frameFeed.Take(m_lineEvents);
    m_frameFeed.Flush(serial::StampNow().monoNs);
    if (!bTook && m_frameFeed.IsSettled())
        RestLineTick();
}

// As the receive tick rests: armed first, then what came meanwhile keeps it running.
void CTerminalDlg::RestLineTick()
{
    if (!m_pLineTimer->isActive())
        return;
    m_port.ArmWake();
    m_port.TakeLineEvents(m_lineEvents);
    if (!m_lineEvents.empty()) {
        m_frameFeed.Take(m_lineEvents);
        return;
    }
    m_pLineTimer->stop();
    m_bLineRests = true;
}

void CTerminalDlg::SetFrameRules()
{
    const std::int64_t latencyNs = serial::AdapterLatencyNs(m_port.DevicePath());
    m_frameFeed.SetLine(frames::LineFormatOf(m_port.m_nBaudRate, m_port.m_nByteSize & 0xFF,
                                             m_port.m_nParity & 0xFF, m_port.m_nStopBits & 0xFF),
                        latencyNs);
}
