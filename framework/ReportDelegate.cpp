#include "framework/ReportDelegate.h"

#include <QApplication>
#include <QPainter>

const QStaticText& CReportDelegate::Prepared(const QString& text, const QFont& font) const
{
    const QPair<QString, QString> key(font.key(), text);
    if (const auto it = m_cache.constFind(key); it != m_cache.constEnd())
        return *it;
    if (m_cache.size() >= kMaxCached)
        m_cache.clear();
    QStaticText prepared(text);
    prepared.setTextFormat(Qt::PlainText);
    prepared.setPerformanceHint(QStaticText::AggressiveCaching);
    prepared.prepare(QTransform(), font);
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
    const QStaticText& prepared = Prepared(text, opt.font);
    if (prepared.size().width() > textRect.width() - 2 * nMargin) {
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
    pPainter->drawStaticText(
        QPointF(textRect.left() + nMargin, textRect.top() + (textRect.height() - prepared.size().height()) / 2),
        prepared);
    pPainter->restore();
}
