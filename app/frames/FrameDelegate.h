#pragma once
// Draws the frame table's cells. A closed frame never changes, so each of its cells but its
// pairing and response time is laid out once and kept (QStaticText) while it stays in view: a
// redraw while a fast line streams in is then mostly the newest rows, not a text layout of every
// cell shown.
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
    // The laid-out text of the cell; kept for a closed frame, made anew for the open one and for
    // the cells that follow the pairing.
    const QStaticText* CellText(const QModelIndex& index, const QFont& font, QStaticText& scratch) const;

    static constexpr int kKeptCells = 4000;

    const CFrameModel& m_model;
    mutable QCache<quint64, QStaticText> m_kept{kKeptCells};
};
