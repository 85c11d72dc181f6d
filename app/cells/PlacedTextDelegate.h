#pragma once
// Draws a small table's cells from texts laid out once and kept per cell: the polling
// statistics change some of their figures at each refresh while a line streams in, and the
// style's delegate shaped and laid out each changed figure anew, which cost more than a whole
// row of the frame table. A cell is laid out again only when its text has changed.
#include <QHash>
#include <QStyledItemDelegate>

#include "app/cells/CellPaint.h"

class CPlacedTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    // Meant for tables of a few hundred cells at most: a cell stays kept while the table lives.
    mutable QHash<QPair<int, int>, CKeptCell> m_kept;
    mutable CCellFontOf m_cellFont;
};
