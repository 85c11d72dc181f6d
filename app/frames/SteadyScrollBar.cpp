#include "app/frames/SteadyScrollBar.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

bool SameLine(const QImage& a, int nA, const QImage& b, int nB)
{
    return std::memcmp(a.constScanLine(nA), b.constScanLine(nB), std::size_t(a.bytesPerLine())) == 0;
}

// In device lines, how far from its ends the slider drawn in `with` (at device lines `top` to
// `bottom`) differs from its middle line inside, or from the same bar without it, `without`,
// outside; -1 when its middle is not one line repeated.
int EndReachOf(const QImage& with, const QImage& without, int top, int bottom)
{
    int up = top;
    while (up > 0 && !SameLine(with, up - 1, without, up - 1))
        --up;
    int down = bottom;
    while (down + 1 < with.height() && !SameLine(with, down + 1, without, down + 1))
        ++down;
    const int middle = (top + bottom) / 2;
    int inTop = top;
    while (inTop < middle && !SameLine(with, inTop, with, middle))
        ++inTop;
    int inBottom = bottom;
    while (inBottom > middle && !SameLine(with, inBottom, with, middle))
        --inBottom;
    for (int line = inTop; line <= inBottom; ++line) {
        if (!SameLine(with, line, with, middle))
            return -1;
    }
    // One line more: a scaled screen may put a device line across two logical ones.
    const int reach = std::max({top - up, down - bottom, inTop - top, bottom - inBottom}) + 1;
    return 2 * reach < bottom - top ? reach : -1;
}

bool Opaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* pLine = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (!std::all_of(pLine, pLine + image.width(), [](QRgb pixel) { return qAlpha(pixel) == 255; }))
            return false;
    }
    return true;
}

}  // namespace

bool CSteadyScrollBar::DrawsItsOwnWay() const
{
    // A hovered or pressed part is drawn as the plain bar draws it, from state it keeps to itself.
    // At scales other than 1 and 2 the style drew a band's image otherwise than the screen (an
    // arrow at 1.25, a column of pixels at 3), and at 1.5 a band would begin between two device
    // lines: there the bar draws as a plain one.
    const qreal ratio = devicePixelRatioF();
    return !underMouse() && !isSliderDown() && (ratio == 1 || ratio == 2);
}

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

QImage CSteadyScrollBar::DrawnWith(int value, int pageStep, QRect& slider) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_Sunken);
    option.activeSubControls = QStyle::SC_None;
    option.subControls = QStyle::SC_All;
    option.minimum = 0;
    option.maximum = 100;
    option.pageStep = pageStep;
    option.sliderPosition = option.sliderValue = value;
    slider = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    QImage image(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatioF());
    image.fill(Qt::transparent);
    QPainter painter(&image);
    style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
    return image;
}

int CSteadyScrollBar::EndReach()
{
    const Learnt now{size(), palette().cacheKey(), style()};
    if (now.size == m_learnt.size && now.palette == m_learnt.palette && now.style == m_learnt.style)
        return m_learnt.reach;
    m_learnt = now;
    // Until the style is known to draw the whole bar, its parent draws beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    if (orientation() != Qt::Vertical)
        return -1;
    // Two sliders of other lengths, far apart: what differs between the bars is their ends.
    QRect first, second;
    const QImage a = DrawnWith(20, 25, first);
    const QImage b = DrawnWith(90, 40, second);
    const qreal ratio = devicePixelRatioF();
    const auto lines = [ratio](const QRect& slider) {
        return std::pair(int(std::ceil(slider.top() * ratio)), int((slider.bottom() + 1) * ratio) - 1);
    };
    const auto [aTop, aBottom] = lines(first);
    const auto [bTop, bBottom] = lines(second);
    if (first.bottom() + 8 >= second.top())
        return -1;
    const int reachA = EndReachOf(a, b, aTop, aBottom);
    const int reachB = EndReachOf(b, a, bTop, bBottom);
    if (reachA < 0 || reachB < 0 || !SameLine(a, (aTop + aBottom) / 2, b, (bTop + bBottom) / 2))
        return -1;
    setAttribute(Qt::WA_OpaquePaintEvent, Opaque(a) && Opaque(b));
    m_learnt.reach = int(std::ceil(std::max(reachA, reachB) / ratio));
    return m_learnt.reach;
}

QRegion CSteadyScrollBar::SliderRedraw(const QRect& shown, const QRect& look)
{
    // A slider drawn as the plain bar draws it, or by a style not learnt, may reach anywhere.
    if (shown.isEmpty() || look.isEmpty() || !DrawsItsOwnWay())
        return rect();
    const int reach = EndReach();
    if (reach < 0)
        return rect();
    const auto band = [this, reach](int a, int b) {
        return QRect(0, std::min(a, b) - reach, width(), std::abs(a - b) + 1 + 2 * reach);
    };
    return QRegion(band(shown.top(), look.top())) + band(shown.bottom(), look.bottom());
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
    QRegion changed;
    if (look.slider != shown.slider)
        changed = SliderRedraw(shown.slider, look.slider);
    // Some styles show an arrow as unusable while its end is reached.
    if (look.atMinimum != shown.atMinimum)
        changed += PartRect(QStyle::SC_ScrollBarSubLine);
    if (look.atMaximum != shown.atMaximum)
        changed += PartRect(QStyle::SC_ScrollBarAddLine);
    if (!changed.isEmpty())
        update(changed);
}

void CSteadyScrollBar::DrawBands(QPainter& painter, QStyleOptionSlider& option, const QRect& area) const
{
    const qreal ratio = devicePixelRatioF();
    const QRect subLine = PartRect(QStyle::SC_ScrollBarSubLine);
    const QRect addLine = PartRect(QStyle::SC_ScrollBarAddLine);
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

void CSteadyScrollBar::paintEvent(QPaintEvent* pEvent)
{
    if (!DrawsItsOwnWay() || QGuiApplication::mouseButtons() != Qt::NoButton) {
        QScrollBar::paintEvent(pEvent);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    QPainter painter(this);
    for (const QRect& area : pEvent->region())
        DrawBands(painter, option, area.intersected(rect()));
}
