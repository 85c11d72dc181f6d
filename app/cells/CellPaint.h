#pragma once
// How the frame and polling tables draw a cell whose text is laid out already: a cell's redraw is
// then a few fills and its glyphs, without the style's text layout.
#include <optional>

#include <QFont>
#include <QModelIndex>
#include <QStyleOptionViewItem>

#include "framework/CellText.h"

class QPainter;

// A cell's text and its glyphs as last laid out: laid out again only when the text changes.
struct CKeptCell {
    QString text;
    CCellText laidOut;
    // The text cut to the room it last had, where it did not fit: cut again only when the
    // room changes.
    qreal fCutTo = -1;
    CCellText cut{};
};

// Whether the text of `cell` is wider than a cell drawn at `rect`.
bool IsCut(const CKeptCell& cell, const QRect& rect);
// The glyphs `cell` shows at `rect`: its whole text where it fits, else as much of its start as
// fits and "…".
const CCellText& ShownText(CKeptCell& cell, const CCellFont& font, const QRect& rect);

// Bytes of a left-aligned hex text ("01 02 03", three characters a byte) to draw on a
// background of their own: their offsets, and the advance of one character.
struct CMarkedBytes {
    QList<int> offsets;
    qreal fCharAdvance = 0;
};

// Draws `text` in the cell: the background and text colour the model gives, or the selection's;
// aligned as the model asks, left when it does not say, and centred on the line's height.
void PaintCellText(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index,
                   const CCellText& text, qreal fLineHeight, const CMarkedBytes& marked = {});

// The glyphs of the font a view draws its cells in, made again when the view's font changes.
class CCellFontOf {
public:
    // True when `font` differs from the font last asked for: texts laid out before are stale.
    bool Change(const QFont& font);
    const CCellFont& Font() const { return *m_cellFont; }

private:
    std::optional<CCellFont> m_cellFont;
    QFont m_font;
};
