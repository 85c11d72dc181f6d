#pragma once
// The receive view's report list as the view that the row assembly writes into.
#include <QElapsedTimer>

#include "codec/RecvRows.h"

class CListCtrl;
class QWidget;

class CRecvView : public codec::IRowView {
public:
    // `pCounter`, the receive counter, is drawn together with the list.
    explicit CRecvView(CListCtrl& list, QWidget* pCounter = nullptr) : m_list(list), m_pCounter(pCounter) {}

    int Count() const override;
    void DeleteFirst() override;
    int Append(const std::string& address) override;
    void SetText(int row, int column, const std::string& text) override;
    // Only notes the row: a batch is scrolled once, when it is done, by ShowPendingRow.
    void MakeVisible(int row) override;
    // Makes the row the last batch asked for entirely visible.
    void ShowPendingRow();
    // True while early ticks fetch a backlog: the list is then drawn once the backlog is gone,
    // or after kMaxHoldMs, rather than after every early tick. False draws again at once.
    void HoldDrawing(bool bHold);

    // The receive period: a fast stream is drawn as often as a slow one.
    static constexpr qint64 kMaxHoldMs = 100;

private:
    void SetDrawing(bool bDraw);

    CListCtrl& m_list;
    QWidget* m_pCounter = nullptr;
    int m_nPendingRow = -1;
    QElapsedTimer m_holdClock;  // valid while drawing is held
};
