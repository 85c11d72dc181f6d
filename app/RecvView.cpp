/*
 * Forwards the row assembly's calls to the list control, holding no rows itself.
 */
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
    // The current count as index places the new row last.
    return m_list.InsertItem(m_list.GetItemCount(), address);
}

void CRecvView::SetText(int row, int column, const std::string& text)
{
    m_list.SetItemText(row, column, text);
}

void CRecvView::MakeVisible(int row)
{
    m_list.EnsureVisible(row, false);
}
