/*
 * Paints table cells from glyphs laid out beforehand and decides when a layout must be renewed.
 * CCellFontOf::Change tells that kept layouts are stale, ShownText picks a cell's whole or
 * shortened layout, and PaintCellText fills the backgrounds, then draws the glyphs it is given.
 * PaintCellText shortens nothing itself: what is wider than the cell is clipped.
 */
#include "app/cells/CellPaint.h"

#include <cmath>

#include <QPainter>

namespace {

constexpr int kTextMargin = 3;  // pixels between a cell's edge and its text, as the style keeps
constexpr int kCharsPerByte = 3;
const QColor kMarkedByte(0xFF, 0xD0, 0x40);

// The width a cell's text has in a cell drawn at `rect`.
qreal CellTextRoom(const QRect& rect)
{
    return rect.width() - 2 * kTextMargin;
}

}  // namespace

void PaintCellText(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index,
                   const CCellText& text, qreal fLineHeight, const CMarkedBytes& marked)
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
    for (const int offset : marked.offsets) {
        // Offset 2 at an advance of 8 starts 48 pixels in and is 16 wide, so the space after the
        // two digits stays unmarked.
        const QRectF byte(area.left() + offset * kCharsPerByte * marked.fCharAdvance, area.top(),
                          (kCharsPerByte - 1) * marked.fCharAdvance, area.height());
        pPainter->fillRect(byte.intersected(area), kMarkedByte);
    }
    const bool right = index.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight;
    // QRect::right() is the last pixel inside, hence the + 1; floor keeps the top offset whole: a
    // height of 20 and a line of 15 give 2.
    const QPointF at(right ? area.right() + 1 - text.m_fWidth : area.left(),
                     area.top() + std::floor((area.height() - fLineHeight) / 2));
    pPainter->save();
    pPainter->setPen(pen);
    pPainter->setClipRect(area);
    for (const QGlyphRun& run : text.m_runs)
        pPainter->drawGlyphRun(at, run);
    pPainter->restore();
}

bool IsCut(const CKeptCell& cell, const QRect& rect)
{
    return cell.laidOut.m_fWidth > CellTextRoom(rect);
}

const CCellText& ShownText(CKeptCell& cell, const CCellFont& font, const QRect& rect)
{
    if (!IsCut(cell, rect))
        return cell.laidOut;
    const qreal fRoom = CellTextRoom(rect);
    // The kept cut is keyed by room alone, so a changed text needs a fresh CKeptCell, or the old
    // cut would still show.
    if (cell.fCutTo != fRoom) {
        cell.cut = font.LayoutText(font.Elided(cell.text, fRoom));
        cell.fCutTo = fRoom;
    }
    return cell.cut;
}

bool CCellFontOf::Change(const QFont& font)
{
    // The first call makes the glyphs even when `font` equals the default m_font: Font()
    // dereferences the optional.
    if (m_cellFont && font == m_font)
        return false;
    m_cellFont = CCellFont::Placing(font);
    m_font = font;
    return true;
}
