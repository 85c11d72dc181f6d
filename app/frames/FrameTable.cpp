#include "app/frames/FrameTable.h"

#include <algorithm>
#include <utility>

#include <QScrollBar>
#include <QSignalBlocker>

#include "app/frames/LazyScrollBar.h"

CFrameTable::CFrameTable()
{
    setVerticalScrollBar(new CLazyScrollBar(Qt::Vertical));
}

void CFrameTable::doItemsLayout()
{
    const int nAddedFrom = std::exchange(m_nAddedFrom, -1);
    const bool bChanged = std::exchange(m_bChanged, false);
    if (nAddedFrom < 0 || bChanged) {
        QTableView::doItemsLayout();
        return;
    }
    // The scroll bar's first showing needs the scroll area laid out; then the range will do.
    if (verticalScrollBar()->maximum() == 0)
        updateGeometries();
    else
        FollowRowCount();
    const int nLast = model()->rowCount() - 1;
    const int nTop = std::max(rowViewportPosition(nAddedFrom), 0);
    const int nBottom = std::min(rowViewportPosition(nLast) + rowHeight(nLast), viewport()->height());
    if (nTop < nBottom)
        viewport()->update(0, nTop, viewport()->width(), nBottom - nTop);
}

void CFrameTable::ScrollToNewest()
{
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void CFrameTable::FollowRowCount()
{
    const int nCount = model()->rowCount();
    const int nHeight = viewport()->height();
    int nFit = 0;
    for (int row = nCount - 1, nUsed = 0; row >= 0; --row) {
        if (isRowHidden(row))
            continue;
        nUsed += rowHeight(row);
        if (nUsed > nHeight)
            break;
        ++nFit;
    }
    // A view lower than a row still pages by one row.
    nFit = std::max(nFit, 1);
    // The range grows while the bar shows already: the scroll area has nothing to lay out.
    QScrollBar* pBar = verticalScrollBar();
    const QSignalBlocker quiet(pBar);
    pBar->setPageStep(nFit);
    pBar->setRange(0, nCount - nFit);
}

void CFrameTable::rowsInserted(const QModelIndex& parent, int start, int end)
{
    const bool bAtEnd = !parent.isValid() && end == model()->rowCount() - 1;
    if (!bAtEnd)
        m_bChanged = true;
    else if (m_nAddedFrom < 0)
        m_nAddedFrom = start;
    QTableView::rowsInserted(parent, start, end);
}

void CFrameTable::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    m_bChanged = true;
    QTableView::rowsAboutToBeRemoved(parent, start, end);
}

void CFrameTable::reset()
{
    m_bChanged = true;
    QTableView::reset();
}
