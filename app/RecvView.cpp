#include "app/RecvView.h"

#include "framework/ReportList.h"

int CRecvView::Count() const
{
    return m_list.GetItemCount() - m_nDropped;
}

void CRecvView::DeleteFirst()
{
    if (Count() <= 0)
        return;
    ++m_nDropped;
    // Emptied, as Clear does it: nothing of it may stay.
    if (Count() == 0)
        DropDeleted();
}

int CRecvView::Append(const std::string& address)
{
    const int nItem = m_list.InsertItem(m_list.GetItemCount(), address);
    return nItem < 0 ? nItem : nItem - m_nDropped;
}

void CRecvView::SetText(int row, int column, const std::string& text)
{
    m_list.SetItemText(row + m_nDropped, column, text);
}

void CRecvView::DropDeleted()
{
    if (m_nDropped == 0)
        return;
    m_list.DeleteItems(0, m_nDropped);
    m_nDropped = 0;
}

void CRecvView::MakeVisible(int row)
{
    m_nPendingRow = row;
}

void CRecvView::ShowPendingRow()
{
    DropDeleted();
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
    m_list.setUpdatesEnabled(bDraw);
    if (m_pCounter)
        m_pCounter->setUpdatesEnabled(bDraw);
}
