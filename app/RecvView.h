#pragma once
// The receive view's report list as the view that the row assembly writes into.
#include "codec/RecvRows.h"

class CListCtrl;

class CRecvView : public codec::IRowView {
public:
    explicit CRecvView(CListCtrl& list) : m_list(list) {}

    int Count() const override;
    void DeleteFirst() override;
    int Append(const std::string& address) override;
    void SetText(int row, int column, const std::string& text) override;
    // Only notes the row: the list lays out all its rows for every scroll, so a batch is
    // scrolled once, when it is done, by ShowPendingRow.
    void MakeVisible(int row) override;
    // Makes the row that the last batch asked for entirely visible.
    void ShowPendingRow();

private:
    CListCtrl& m_list;
    int m_nPendingRow = -1;
};
