/*
 * Draws the label's text from the glyph runs that Shown() keeps, laying it out again only when the
 * text differs from m_laidOut or changeEvent() has dropped the font. paintEvent() must call
 * Shown() before it reads m_cellFont, which is empty until then.
 */
#include "app/frames/StatusLine.h"

#include <QEvent>
#include <QPainter>

QSize CStatusLine::sizeHint() const
{
    // The width is the margins alone, so a long text cannot widen the window.
    const QMargins margins = contentsMargins();
    return {margins.left() + margins.right(), fontMetrics().height() + margins.top() + margins.bottom()};
}

QSize CStatusLine::minimumSizeHint() const
{
    return sizeHint();
}

const CCellText& CStatusLine::Shown()
{
    const bool bNewFont = !m_cellFont;
    if (bNewFont)
        m_cellFont = CCellFont::Placing(font());
    if (bNewFont || text() != m_laidOut) {
        m_laidOut = text();
        m_shown = m_cellFont->LayoutText(m_laidOut);
    }
    return m_shown;
}

void CStatusLine::paintEvent(QPaintEvent*)
{
    const CCellText& shown = Shown();
    const QRect area = contentsRect();
    // Where a label puts one line that it centres.
    const QPointF at(area.left(), area.top() + (area.height() - m_cellFont->LineHeight()) / 2);
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setClipRect(area);
    for (const QGlyphRun& run : shown.m_runs)
        painter.drawGlyphRun(at, run);
}

void CStatusLine::changeEvent(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::FontChange)
        m_cellFont.reset();
    QLabel::changeEvent(pEvent);
}
