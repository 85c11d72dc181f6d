// The report list on screen: fonts, painting, scrolling, the header's place and the keys and
// clicks that select a row.
#include <algorithm>
#include <cmath>

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QStyleOptionViewItem>

#include "framework/FixedPitchFont.h"
#include "framework/ReportList.h"

namespace {

// The height the style gives an item view's row of one line in `font`.
int ItemHeight(const QWidget& widget, const QFont& font)
{
    QStyleOptionViewItem option;
    option.initFrom(&widget);
    option.features |= QStyleOptionViewItem::HasDisplay;
    // Only the height of the result is used, so the text merely has to be one plain line.
    option.text = QStringLiteral("Xg");
    option.font = font;
    option.fontMetrics = QFontMetrics(font);
    return widget.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &widget).height();
}

}  // namespace

// Rebuilds what depends on the font, in order: the row height needs the fonts, and the scroll bars
// need the row height to know how many rows fit.
void CListCtrl::UpdateFonts()
{
    m_listFont = CCellFont(font());
    m_fixedFont = CCellFont(FixedPitchFont(font()));
    m_nRowHeight = ItemHeight(*this, font());
    // All rows share one height, so the taller font decides. The fixed-pitch font counts only
    // while some column uses it.
    if (!m_fixedPitch.empty())
        m_nRowHeight = std::max(m_nRowHeight, ItemHeight(*this, m_fixedFont.Font()));
    // The row height is a divisor in paging, painting and mouse handling, so it must never be 0.
    m_nRowHeight = std::max(m_nRowHeight, 1);
    m_nTextMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    horizontalScrollBar()->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 2));
    // Old layouts hold glyphs of the previous fonts. Each is made anew when its cell is next
    // painted.
    for (const CRow& row : m_rows)
        row.m_shown.clear();
    UpdateScrollBars();
    viewport()->update();
}

void CListCtrl::changeEvent(QEvent* pEvent)
{
    QAbstractScrollArea::changeEvent(pEvent);
    switch (pEvent->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
        UpdateFonts();
        break;
    case QEvent::ActivationChange:
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
        // Colours are looked up while painting and are not part of the layouts, so a repaint is
        // enough here.
        viewport()->update();
        break;
    default:
        break;
    }
}

void CListCtrl::PlaceHeader()
{
    const int nHeight = m_pHeader->isHidden() ? 0 : m_pHeader->sizeHint().height();
    // New margins can resize the viewport, which leads back here through viewportEvent. Setting
    // them only when the height differs avoids needless layout.
    if (viewportMargins().top() != nHeight)
        setViewportMargins(0, nHeight, 0, 0);
    const QRect area = viewport()->geometry();
    // The header lies in the strip that the top margin frees above the viewport, so the rows start
    // at y = 0 of the viewport.
    m_pHeader->setGeometry(area.left(), area.top() - nHeight, area.width(), nHeight);
}

void CListCtrl::UpdateScrollBars()
{
    // Cleared here, so that any call settles what a batch still owed.
    m_bScrollBarsDue = false;
    const int nPage = std::max(1, GetCountPerPage());
    verticalScrollBar()->setPageStep(nPage);
    // The range ends where the last page is full: 100 rows with 20 in view give 0 to 80, and fewer
    // rows than a page give 0 to 0. The bar clamps its value to the range, so deleting rows cannot
    // leave the view past the end.
    verticalScrollBar()->setRange(0, std::max(0, GetItemCount() - nPage));
    const int nWidth = viewport()->width();
    horizontalScrollBar()->setPageStep(std::max(1, nWidth));
    horizontalScrollBar()->setRange(0, std::max(0, m_pHeader->length() - nWidth));
}

bool CListCtrl::viewportEvent(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::Resize) {
        PlaceHeader();
        UpdateScrollBars();
    }
    return QAbstractScrollArea::viewportEvent(pEvent);
}

// The vertical bar counts rows, not pixels, so the viewport is repainted instead of being shifted
// by the given distance. The header is outside the viewport and has to be moved by its offset,
// which the cells' x positions then follow.
void CListCtrl::scrollContentsBy(int dx, int)
{
    if (dx != 0)
        m_pHeader->setOffset(horizontalScrollBar()->value());
    viewport()->update();
}

int CListCtrl::GetTopIndex() const
{
    return verticalScrollBar()->value();
}

// Rounds down and gives 0 in a view lower than one row, which is why callers raise it to at least
// 1.
int CListCtrl::GetCountPerPage() const
{
    return viewport()->height() / m_nRowHeight;
}

QRect CListCtrl::GetSubItemRect(int nItem, int nSubItem) const
{
    if (!IsCell(nItem, nSubItem))
        return {};
    // The rectangle may lie outside the viewport: with row 5 on top and rows 20 pixels high, row 3
    // starts at -40.
    return QRect(m_pHeader->sectionViewportPosition(nSubItem), (nItem - GetTopIndex()) * m_nRowHeight,
                 m_pHeader->sectionSize(nSubItem), m_nRowHeight);
}

bool CListCtrl::EnsureVisible(int nItem, bool bPartialOK)
{
    if (nItem < 0 || nItem >= GetItemCount())
        return false;
    // The scroll bar's range may not cover rows added in this batch, and a scroll now would be
    // clamped. EndBatch updates the range first and then calls again, when the row is checked once
    // more.
    if (m_bInBatch) {
        m_nScrollDue = nItem;
        m_bScrollDuePartialOK = bPartialOK;
        return true;
    }
    const int nTop = GetTopIndex();
    // Rounding up counts the row cut off at the bottom: 210 pixels at 20 a row are 11 rows with it
    // and 10 without. From top row 0, asking for row 15 scrolls to 15 - 10 + 1 = 6, which puts it
    // last in view.
    const int nShown = bPartialOK ? (viewport()->height() + m_nRowHeight - 1) / m_nRowHeight : GetCountPerPage();
    if (nItem < nTop)
        verticalScrollBar()->setValue(nItem);
    else if (nItem >= nTop + std::max(1, nShown))
        verticalScrollBar()->setValue(nItem - std::max(1, GetCountPerPage()) + 1);
    return true;
}

void CListCtrl::paintEvent(QPaintEvent* pEvent)
{
    QPainter painter(viewport());
    const QRect dirty = pEvent->rect();
    const int nTop = GetTopIndex();
    // Only rows touching the dirty area are painted. With row 10 on top and a height of 20, the
    // pixels 45 to 84 give rows 12 to 14. In an empty list nLast is -1 and the loop does not run.
    const int nFirst = nTop + std::max(0, dirty.top()) / m_nRowHeight;
    const int nLast = std::min(GetItemCount() - 1, nTop + dirty.bottom() / m_nRowHeight);
    for (int nItem = nFirst; nItem <= nLast; ++nItem)
        PaintRow(painter, nItem, (nItem - nTop) * m_nRowHeight, dirty);
}

void CListCtrl::PaintRow(QPainter& painter, int nItem, int nTop, const QRect& dirty) const
{
    const QPalette::ColorGroup group = !isEnabled() ? QPalette::Disabled
                                       : isActiveWindow() ? QPalette::Active
                                                          : QPalette::Inactive;
    const bool bSelected = nItem == m_nSelected;
    // The highlight spans the viewport's width, also to the right of the last column.
    const QRect rowRect(0, nTop, viewport()->width(), m_nRowHeight);
    if (bSelected)
        painter.fillRect(rowRect, palette().brush(group, QPalette::Highlight));
    painter.setPen(palette().color(group, bSelected ? QPalette::HighlightedText : QPalette::Text));
    const CRow& row = m_rows[std::size_t(nItem)];
    for (int nCol = 0; nCol < int(row.m_cells.size()); ++nCol) {
        const QRect cell(m_pHeader->sectionViewportPosition(nCol), nTop, m_pHeader->sectionSize(nCol), m_nRowHeight);
        // Skipped cells are not laid out either, so a column scrolled out of sight costs nothing
        // until it shows.
        if (cell.intersects(dirty))
            PaintCell(painter, row, nCol, cell);
    }
    // Drawn after the cells, so that the focus frame lies over them.
    if (bSelected && hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rowRect;
        focus.backgroundColor = palette().color(group, QPalette::Highlight);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void CListCtrl::PaintCell(QPainter& painter, const CRow& row, int nCol, const QRect& cell) const
{
    const CCellFont& font = ColumnFont(nCol);
    const int nRoom = cell.width() - 2 * m_nTextMargin;
    const CCellText& shown = Shown(row, nCol);
    const QPointF at(cell.left() + m_nTextMargin, cell.top() + std::floor((cell.height() - font.LineHeight()) / 2));
    if (shown.m_fWidth <= nRoom) {
        for (const QGlyphRun& run : shown.m_runs)
            painter.drawGlyphRun(at, run);
        return;
    }
    // Too wide for its column: cut with an ellipsis, as lists do. Rare, so laid out each time.
    const QString text = CellDisplayText(row.m_cells[std::size_t(nCol)]);
    const CCellText elided = font.Shape(QFontMetricsF(font.Font()).elidedText(text, Qt::ElideRight, nRoom));
    painter.save();
    // In a very narrow column the clip keeps whatever is left of the text out of the next one.
    painter.setClipRect(cell);
    for (const QGlyphRun& run : elided.m_runs)
        painter.drawGlyphRun(at, run);
    painter.restore();
}

const CCellText& CListCtrl::Shown(const CRow& row, int nCol) const
{
    // On a row's first painting this makes one empty slot per cell, and later it changes nothing.
    // An empty slot means not laid out yet, which differs from the layout of an empty text.
    row.m_shown.resize(row.m_cells.size());
    std::optional<CCellText>& shown = row.m_shown[std::size_t(nCol)];
    if (!shown)
        shown = ColumnFont(nCol).Layout(row.m_cells[std::size_t(nCol)]);
    return *shown;
}

void CListCtrl::MoveSelection(int nItem)
{
    // Without rows the upper bound below would be -1, and std::clamp is undefined when the bounds
    // are reversed.
    if (GetItemCount() == 0)
        return;
    // Clamping lets the key handler pass targets beyond either end, such as a page down near the
    // last row.
    nItem = std::clamp(nItem, 0, GetItemCount() - 1);
    SelectItem(nItem);
    EnsureVisible(nItem, false);
}

void CListCtrl::mousePressEvent(QMouseEvent* pEvent)
{
    const int nItem = GetTopIndex() + int(pEvent->position().y()) / m_nRowHeight;
    // A click below the last row clears the selection.
    SelectItem(nItem < GetItemCount() ? nItem : -1);
    QAbstractScrollArea::mousePressEvent(pEvent);
}

void CListCtrl::CopySelectedRow() const
{
    if (m_nSelected < 0)
        return;
    QStringList cells;
    for (const std::string& cell : m_rows[std::size_t(m_nSelected)].m_cells)
        cells << CellDisplayText(cell);
    QGuiApplication::clipboard()->setText(cells.join(QLatin1Char('\t')));
}

void CListCtrl::keyPressEvent(QKeyEvent* pEvent)
{
    if (pEvent->matches(QKeySequence::Copy)) {
        CopySelectedRow();
        pEvent->accept();
        return;
    }
    const int nPage = std::max(1, GetCountPerPage());
    // With no row selected, the moving keys start at the first row in view.
    const int nFrom = m_nSelected < 0 ? GetTopIndex() : m_nSelected;
    // Without a selection the first key press selects the top row itself instead of moving: with
    // row 40 on top, Down selects 40 and the next Down 41.
    const int nStep = m_nSelected < 0 ? 0 : 1;
    switch (pEvent->key()) {
    case Qt::Key_Up:
        MoveSelection(nFrom - nStep);
        break;
    case Qt::Key_Down:
        MoveSelection(nFrom + nStep);
        break;
    case Qt::Key_PageUp:
        MoveSelection(nFrom - nStep * nPage);
        break;
    case Qt::Key_PageDown:
        MoveSelection(nFrom + nStep * nPage);
        break;
    case Qt::Key_Home:
        MoveSelection(0);
        break;
    case Qt::Key_End:
        MoveSelection(GetItemCount() - 1);
        break;
    default:
        // Other keys go to the base class, which decides on accepting them, so the accept below is
        // skipped.
        QAbstractScrollArea::keyPressEvent(pEvent);
        return;
    }
    pEvent->accept();
}

void CListCtrl::focusInEvent(QFocusEvent* pEvent)
{
    QAbstractScrollArea::focusInEvent(pEvent);
    // The focus frame is drawn only while the list has the focus, so gaining or losing it needs a
    // repaint.
    viewport()->update();
}

void CListCtrl::focusOutEvent(QFocusEvent* pEvent)
{
    QAbstractScrollArea::focusOutEvent(pEvent);
    viewport()->update();
}
