/*
 * Draws a cell in two layers: the style paints the panel with the text taken out, then the
 * prepared text goes on top. The paint method gets its layout from Prepared, which looks in a
 * cache first, then tries PlaceGlyphs and falls back to a static text. Both caches are filled from
 * const methods while painting, without a lock, so one thread has to do all the drawing. A text
 * too wide for its cell leaves this path for the base class.
 */
#include "framework/ReportDelegate.h"

#include <algorithm>

#include <QApplication>
#include <QFontInfo>
#include <QPainter>

bool CReportDelegate::PlaceGlyphs(const QString& text, const QFont& font, CPrepared& prepared) const
{
    auto it = m_fixedFonts.constFind(font.key());
    // The pitch is looked up once per font key. A proportional font is stored as an invalid raw
    // font, so its texts are turned down below without asking again.
    if (it == m_fixedFonts.constEnd())
        it = m_fixedFonts.insert(font.key(), QFontInfo(font).fixedPitch() ? QRawFont::fromFont(font) : QRawFont());
    const QRawFont& raw = *it;
    // Latin letters, digits and signs below the combining marks take one glyph each.
    const bool bSimple = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x300; });
    if (!raw.isValid() || !bSimple)
        return false;
    const QList<quint32> glyphs = raw.glyphIndexesForString(text);
    // Index 0 is the font's missing glyph. One such character sends the whole text to the static
    // text, whose layout can borrow glyphs from other fonts.
    if (glyphs.contains(0))
        return false;
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    // Glyph positions lie on the baseline, so starting at the ascent makes the drawing point the
    // text's top left corner, as it is for a static text. With three advances of 8 the glyphs
    // stand at 0, 8 and 16, and the final x of 24 is the width.
    QPointF at(0, raw.ascent());
    for (const QPointF& advance : advances) {
        positions.append(at);
        at.rx() += advance.x();
    }
    prepared.m_glyphs.setRawFont(raw);
    prepared.m_glyphs.setGlyphIndexes(glyphs);
    prepared.m_glyphs.setPositions(positions);
    prepared.m_size = QSizeF(at.x(), raw.ascent() + raw.descent());
    return true;
}

const CReportDelegate::CPrepared& CReportDelegate::Prepared(const QString& text, const QFont& font) const
{
    const QPair<QString, QString> key(font.key(), text);
    if (const auto it = m_cache.constFind(key); it != m_cache.constEnd())
        return *it;
    // Clearing or inserting can invalidate a reference returned earlier, so a caller must be done
    // with one result before asking for the next.
    if (m_cache.size() >= kMaxCached)
        m_cache.clear();
    CPrepared prepared;
    if (!PlaceGlyphs(text, font, prepared)) {
        prepared.m_text.setText(text);
        prepared.m_text.setTextFormat(Qt::PlainText);
        prepared.m_text.setPerformanceHint(QStaticText::AggressiveCaching);
        prepared.m_text.prepare(QTransform(), font);
        prepared.m_size = prepared.m_text.size();
    }
    return *m_cache.insert(key, prepared);
}

void CReportDelegate::paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // Without its text the style draws only the cell's panel: background, selection, focus.
    opt.text.clear();
    const QWidget* pWidget = opt.widget;
    QStyle* pStyle = pWidget ? pWidget->style() : QApplication::style();
    const QRect textRect = pStyle->subElementRect(QStyle::SE_ItemViewItemText, &opt, pWidget);
    const int nMargin = pStyle->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, pWidget) + 1;
    const CPrepared& prepared = Prepared(text, opt.font);
    if (prepared.m_size.width() > textRect.width() - 2 * nMargin) {
        // The style gets the untouched option here, because the text in the local copy is already
        // cleared.
        QStyledItemDelegate::paint(pPainter, option, index);
        return;
    }
    pStyle->drawControl(QStyle::CE_ItemViewItem, &opt, pPainter, pWidget);
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                            : QPalette::Inactive;
    const bool bSelected = (opt.state & QStyle::State_Selected) != 0;
    pPainter->save();
    pPainter->setFont(opt.font);
    pPainter->setPen(opt.palette.color(group, bSelected ? QPalette::HighlightedText : QPalette::Text));
    const QPointF at(textRect.left() + nMargin, textRect.top() + (textRect.height() - prepared.m_size.height()) / 2);
    if (prepared.m_glyphs.isEmpty())
        pPainter->drawStaticText(at, prepared.m_text);
    else
        pPainter->drawGlyphRun(at, prepared.m_glyphs);
    pPainter->restore();
}
