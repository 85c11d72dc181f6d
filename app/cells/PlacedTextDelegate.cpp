/*
 * Paints cells from layouts kept by row and column, replacing an entry when its text differs.
 */
#include "app/cells/PlacedTextDelegate.h"

void CPlacedTextDelegate::paint(QPainter* pPainter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    // Comes before any use of Font(), which has no glyphs until the first Change.
    if (m_cellFont.Change(option.font))
        m_kept.clear();
    const QString shown = index.data(Qt::DisplayRole).toString();
    const QPair<int, int> cell(index.row(), index.column());
    auto it = m_kept.find(cell);
    if (it == m_kept.end() || it->text != shown)
        it = m_kept.insert(cell, CKeptCell{shown, m_cellFont.Font().LayoutText(shown)});
    PaintCellText(pPainter, option, index, it->laidOut, m_cellFont.Font().LineHeight());
}
