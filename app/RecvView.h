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
    void MakeVisible(int row) override;

private:
    CListCtrl& m_list;
};
