#pragma once
// Draws the frame table's cells. A closed frame never changes, so each of its cells but its
// pairing and response time is laid out once and kept (QStaticText) while it stays in view: a
// redraw while a fast line streams in is then mostly the newest rows, not a text layout of every
// cell shown. The cells that may still change are kept too, and laid out again only when their
// text has changed: most of the open frame's cells, and most pairings, stay as they were.
#include <QCache>
#include <QStaticText>
#include <QStyledItemDelegate>

class CFrameModel;

class CFrameDelegate : public QStyledItemDelegate {
public:
    explicit CFrameDelegate(const CFrameModel& model, QObject* pParent = nullptr);

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    // The laid-out text of the cell.
    const QStaticText* CellText(const QModelIndex& index, const QFont& font) const;

    static constexpr int kKeptCells = 4000;
    static constexpr int kMovingCells = 400;

    const CFrameModel& m_model;
    mutable QCache<quint64, QStaticText> m_kept{kKeptCells};      // cells that no longer change
    mutable QCache<quint64, QStaticText> m_moving{kMovingCells};  // the others, as last drawn
};
