#pragma once
// Draws the frame table's cells. A closed frame never changes, so each of its cells but its
// pairing and response time is laid out once and kept while it stays in view: a redraw while a
// fast line streams in is then mostly the newest rows, not a text layout of every cell shown.
// The cells that may still change are kept too, and laid out again only when their text has
// changed: most of the open frame's cells, and most pairings, stay as they were.
//
// The texts are placed glyph after glyph in the table's fixed-pitch font (framework/CellText),
// not shaped: at 20 new frames a second, shaping each new row's hex bytes was most of the cost
// of keeping the window open.
//
// A text wider than its column ends with "…", cut once for the column's width, and shows whole
// in the cell's tooltip.
#include <QCache>
#include <QFont>
#include <QStyledItemDelegate>

#include "app/cells/CellPaint.h"

class CFrameModel;

class CFrameDelegate : public QStyledItemDelegate {
public:
    explicit CFrameDelegate(const CFrameModel& model, QObject* pParent = nullptr);

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* pEvent, QAbstractItemView* pView, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    // The cell's text as kept, laid out in `font`.
    CKeptCell& Cell(const QModelIndex& index, const QFont& font) const;
    void Forget() const;

    static constexpr int kKeptCells = 4000;
    static constexpr int kMovingCells = 400;
    static constexpr quint64 kNoteKeys = quint64(1) << 63;  // apart from the frames' cells

    const CFrameModel& m_model;
    mutable CCellFontOf m_cellFont;
    mutable QCache<quint64, CKeptCell> m_kept{kKeptCells};      // cells that no longer change
    mutable QCache<quint64, CKeptCell> m_moving{kMovingCells};  // the others, as last drawn
};
