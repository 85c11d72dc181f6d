#pragma once
// The frame window's table view. New frames only ever come at the bottom, ten times a second,
// while the rows above stay as they were. A plain table view lays out and draws its whole
// viewport again for every batch of new rows, and its layout raises both scroll bars in turn,
// which draws them again whole as well. When rows were only added and the scroll bar already
// shows, this one brings the scroll range up to date and draws just the new rows; after any
// other change it lays out as usual.
#include <QTableView>

class CFrameTable : public QTableView {
public:
    CFrameTable();

    void doItemsLayout() override;
    // Shows the last row, as scrollToBottom does, without laying the scroll area out again.
    void ScrollToNewest();

protected:
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void reset() override;

private:
    // The vertical range as the plain layout sets it: the rows that fit at the end are a page.
    void FollowRowCount();

    int m_nAddedFrom = -1;    // the first row added since the last layout, -1 for none
    bool m_bChanged = false;  // since the last layout, something else changed too
};
