#pragma once
// Paints the cells of a report list: one line of text each. The style's own item painting
// lays a text out three times per paint (size, elision, drawing), which made a receive view
// under a fast stream cost several milliseconds per repaint; here a text's glyphs are laid out
// once and kept. A text wider than its cell goes to the style, which elides it as before.
#include <QHash>
#include <QPair>
#include <QStaticText>
#include <QStyledItemDelegate>

class CReportDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // Enough for every cell of a full-screen list; the cache is emptied when it holds more.
    static constexpr qsizetype kMaxCached = 1024;

    const QStaticText& Prepared(const QString& text, const QFont& font) const;

    mutable QHash<QPair<QString, QString>, QStaticText> m_cache;  // by font key and text
};
