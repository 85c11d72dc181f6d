#pragma once
// The receive view's report list as the view that the row assembly writes into.
#include <QtGlobal>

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

    // The longest a backlog leaves the view undrawn, the receive period: a fast stream is drawn
    // as often as a slow one.
    static constexpr qint64 kMaxHoldMs = 100;

private:
    CListCtrl& m_list;
};
