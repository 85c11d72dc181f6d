// The report list's batches: what a run of changes draws, and when.
#include "framework/ReportList.h"

void CListCtrl::BeginBatch(std::chrono::milliseconds hold)
{
    m_bInBatch = true;
    if (hold <= std::chrono::milliseconds::zero() || (m_holdClock.isValid() && m_holdClock.hasExpired(hold.count()))) {
        ReleaseHold();
    } else if (!m_holdClock.isValid()) {
        m_holdClock.start();
        SetDrawing(false);
    }
}

void CListCtrl::EndBatch()
{
    m_bInBatch = false;
    if (m_bScrollBarsDue)
        UpdateScrollBars();
    if (m_nScrollDue >= 0)
        EnsureVisible(m_nScrollDue, m_bScrollDuePartialOK);
    m_nScrollDue = -1;
    if (m_bRepaintDue)
        viewport()->update();
    m_bRepaintDue = false;
}

void CListCtrl::ReleaseHold()
{
    if (!m_holdClock.isValid())
        return;
    m_holdClock.invalidate();
    SetDrawing(true);
}

void CListCtrl::SetDrawing(bool bDraw)
{
    // The rows only: holding the whole list, or its scroll bar, would repaint them too each
    // time drawing resumes, though they rarely change.
    viewport()->setUpdatesEnabled(bDraw);
    if (m_pDrawnWith)
        m_pDrawnWith->setUpdatesEnabled(bDraw);
}

void CListCtrl::RowsChanged()
{
    // Each change of a scroll bar's range lays the scroll area out anew, which for a tick's
    // rows cost more than the rows themselves.
    if (m_bInBatch) {
        m_bScrollBarsDue = true;
        m_bRepaintDue = true;
        return;
    }
    UpdateScrollBars();
    viewport()->update();
}

void CListCtrl::RepaintRows()
{
    if (m_bInBatch)
        m_bRepaintDue = true;
    else
        viewport()->update();
}
