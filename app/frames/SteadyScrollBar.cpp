#include "app/frames/SteadyScrollBar.h"

#include <algorithm>
#include <utility>

#include <QGuiApplication>
#include <QPaintEvent>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace {

// Of the image drawn at once, in device pixels: a fill of 96 lines or more goes to the pool.
constexpr int kBandDeviceLines = 95;

}  // namespace

QRect CSteadyScrollBar::PartRect(QStyle::SubControl part) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, part, this);
}

CSteadyScrollBar::Look CSteadyScrollBar::CurrentLook() const
{
    return {PartRect(QStyle::SC_ScrollBarSlider), value() == minimum(), value() == maximum()};
}

void CSteadyScrollBar::sliderChange(SliderChange change)
{
    // Orientation and step changes are rare: they draw as usual.
    if (change != SliderRangeChange && change != SliderValueChange) {
        QScrollBar::sliderChange(change);
        return;
    }
    const Look look = CurrentLook();
    const Look shown = std::exchange(m_shown, look);
    // What moved, drawn again in one piece.
    QRect changed;
    if (look.slider != shown.slider)
        changed = look.slider.united(shown.slider);
    // Some styles show an arrow as unusable while its end is reached.
    if (look.atMinimum != shown.atMinimum)
        changed = changed.united(PartRect(QStyle::SC_ScrollBarSubLine));
    if (look.atMaximum != shown.atMaximum)
        changed = changed.united(PartRect(QStyle::SC_ScrollBarAddLine));
    if (!changed.isEmpty())
        update(changed);
}

void CSteadyScrollBar::paintEvent(QPaintEvent* pEvent)
{
    // A hovered or pressed part is drawn as the plain bar draws it, from state it keeps to itself.
    if (underMouse() || isSliderDown() || QGuiApplication::mouseButtons() != Qt::NoButton) {
        QScrollBar::paintEvent(pEvent);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect area = pEvent->rect();
    const qreal ratio = devicePixelRatioF();
    const QRect subLine = PartRect(QStyle::SC_ScrollBarSubLine);
    const QRect addLine = PartRect(QStyle::SC_ScrollBarAddLine);
    QPainter painter(this);
    // Each band is drawn on an image of its own: the style sets clips of its own, so only the
    // image's edge keeps its fills to the band.
    const int bandLines = std::max(1, int(kBandDeviceLines / ratio));
    for (int top = area.top(); top <= area.bottom(); top += bandLines) {
        const QRect band(area.left(), top, area.width(), std::min(bandLines, area.bottom() + 1 - top));
        // An arrow outside the band would only be clipped away.
        option.subControls = QStyle::SC_All;
        if (!band.intersects(subLine))
            option.subControls &= ~QStyle::SC_ScrollBarSubLine;
        if (!band.intersects(addLine))
            option.subControls &= ~QStyle::SC_ScrollBarAddLine;
        QImage image(band.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter bandPainter(&image);
        bandPainter.translate(-band.topLeft());
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &bandPainter, this);
        bandPainter.end();
        painter.drawImage(band.topLeft(), image);
    }
}
