#pragma once
// Paints the cells of a report list: one line of text each. The style's own item painting
// lays a text out three times per paint (size, elision, drawing), which made a receive view
// under a fast stream cost several milliseconds per repaint; here a text's glyphs are laid out
// once and kept. In a fixed-pitch column a plain Latin text needs no shaping at all: its glyphs
// are placed one after the other. A text wider than its cell goes to the style, which elides it
// as before.
#include <QGlyphRun>
#include <QHash>
#include <QPair>
#include <QRawFont>
#include <QStaticText>
#include <QStyledItemDelegate>

class CReportDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // Enough for every cell of a full-screen list; the cache is emptied when it holds more.
    static constexpr qsizetype kMaxCached = 1024;

    // A text ready to draw: the glyphs of a fixed-pitch font's own characters, placed one
    // after the other, or else the full layout of a static text.
    struct CPrepared {
        QGlyphRun m_glyphs;
        QStaticText m_text;
        QSizeF m_size;
    };

    const CPrepared& Prepared(const QString& text, const QFont& font) const;
    // The glyphs of `text` when it needs no shaping: a fixed-pitch font that has a glyph for
    // each of its characters, all of them from scripts drawn one glyph per character.
    bool PlaceGlyphs(const QString& text, const QFont& font, CPrepared& prepared) const;

    mutable QHash<QPair<QString, QString>, CPrepared> m_cache;  // by font key and text
    mutable QHash<QString, QRawFont> m_fixedFonts;              // by font key; invalid if proportional
};
