#pragma once
// Whether a control's text shows whole in the rectangle the template gave it.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QStyle>
#include <QWidget>

// A caption as it shows: each mnemonic '&' gone, "&&" a plain '&'.
inline QString CaptionAsShown(QString text)
{
    return text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
}

// Why a control's text does not show whole in its rectangle; empty when it does, and for kinds
// whose text may scroll (edits, combo boxes, lists).
inline QString TextMisfit(const QWidget* pWidget)
{
    int nNeeded = 0;
    if (auto* pButton = qobject_cast<const QPushButton*>(pWidget)) {
        // Its text and frame; the style's preferred minimum width of a button is not a cut.
        const QStyle* pStyle = pButton->style();
        nNeeded = pButton->fontMetrics().horizontalAdvance(CaptionAsShown(pButton->text())) +
                  pStyle->pixelMetric(QStyle::PM_ButtonMargin) +
                  2 * pStyle->pixelMetric(QStyle::PM_DefaultFrameWidth);
    } else if (qobject_cast<const QLabel*>(pWidget) || qobject_cast<const QCheckBox*>(pWidget)) {
        nNeeded = pWidget->sizeHint().width();
    } else if (qobject_cast<const QGroupBox*>(pWidget)) {
        nNeeded = pWidget->minimumSizeHint().width();
    } else {
        return {};
    }
    const int nLineHeight = pWidget->fontMetrics().height();
    if (nLineHeight > pWidget->height())
        return QStringLiteral("too low: needs %1 px, has %2").arg(nLineHeight).arg(pWidget->height());
    if (nNeeded > pWidget->width())
        return QStringLiteral("too narrow: needs %1 px, has %2").arg(nNeeded).arg(pWidget->width());
    return {};
}
