#include "app/RecvView.h"

#include "framework/ReportList.h"

int CRecvView::Count() const
{
    return m_list.GetItemCount();
}

void CRecvView::DeleteFirst()
{
    m_list.DeleteItem(0);
}

int CRecvView::Append(const std::string& address)
{
    return m_list.InsertItem(m_list.GetItemCount(), address);
}

void CRecvView::SetText(int row, int column, const std::string& text)
{
    m_list.SetItemText(row, column, text);
}

void CRecvView::MakeVisible(int row)
{
    m_nPendingRow = row;
}

void CRecvView::ShowPendingRow()
{
    if (m_nPendingRow < 0)
        return;
    m_list.EnsureVisible(m_nPendingRow, false);
    m_nPendingRow = -1;
}

void CRecvView::HoldDrawing(bool bHold)
{
    const bool bHeldLongEnough = m_holdClock.isValid() && m_holdClock.hasExpired(kMaxHoldMs);
    if (!bHold || bHeldLongEnough) {
        m_holdClock.invalidate();
        SetDrawing(true);
    } else if (!m_holdClock.isValid()) {
        m_holdClock.start();
        SetDrawing(false);
    }
}

void CRecvView::SetDrawing(bool bDraw)
{
    // The rows only: holding the whole list, or its scroll bar, would repaint them too each
    // time drawing resumes, though they rarely change.
    m_list.viewport()->setUpdatesEnabled(bDraw);
    if (m_pCounter)
        m_pCounter->setUpdatesEnabled(bDraw);
}
