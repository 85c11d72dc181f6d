/*
 * Paints a table cell straight from glyph runs laid out beforehand, and reports when a font change
 * makes such layouts stale. Colours and alignment are read from the model at each paint.
 */
#include "app/frames/CellPaint.h"

#include <cmath>

#include <QPainter>

namespace {

constexpr int kTextMargin = 3;  // pixels between a cell's edge and its text, as the style keeps

}  // namespace

void PaintCellText(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index,
                   const CCellText& text, qreal fLineHeight)
{
    const bool selected = option.state & QStyle::State_Selected;
    const QVariant background = index.data(Qt::BackgroundRole);
    if (selected)
        pPainter->fillRect(option.rect, option.palette.highlight());
    else if (background.isValid())
        pPainter->fillRect(option.rect, background.value<QBrush>());
    const QVariant foreground = index.data(Qt::ForegroundRole);
    QPen pen(selected ? option.palette.highlightedText().color()
                      : foreground.isValid() ? foreground.value<QBrush>().color()
                                             : option.palette.text().color());
    const QRect area = option.rect.adjusted(kTextMargin, 0, -kTextMargin, 0);
    const bool right = index.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight;
    // QRect::right() is the last pixel inside, hence the + 1: with left 3 and width 94 it is 96,
    // so a text 40 wide starts at 57. The floor keeps the vertical offset whole.
    const QPointF at(right ? area.right() + 1 - text.m_fWidth : area.left(),
                     area.top() + std::floor((area.height() - fLineHeight) / 2));
    // Without save and restore, this cell's pen and clip would carry over to whatever the painter
    // draws next.
    pPainter->save();
    pPainter->setPen(pen);
    pPainter->setClipRect(area);
    for (const QGlyphRun& run : text.m_runs)
        pPainter->drawGlyphRun(at, run);
    pPainter->restore();
}

bool CCellFontOf::Change(const QFont& font)
{
    // The first call always builds the glyphs, even for a font equal to the default m_font; Font()
    // dereferences the optional, so Change must come first.
    if (m_cellFont && font == m_font)
        return false;
    m_cellFont = CCellFont::Placing(font);
    m_font = font;
    return true;
}
