#pragma once
// A scroll bar that draws again only what has moved. A table that grows by a few rows ten times
// a second changes its scroll bar's range each time, and a plain scroll bar redraws its whole
// length for every change, groove and all, though its slider moves by a pixel or not at all.
// Where the style draws a slider whose middle is the same line over and over, as most styles
// do, only the slider's two ends are drawn again as it moves or shrinks; the bar learns that by
// drawing two sliders once. It also draws in bands: Qt's raster engine hands a fill of 96 lines
// or more to its thread pool, and waking the pool costs far more than filling a bar this narrow.

#include <QRect>
#include <QScrollBar>
#include <QStyle>

class QPainter;
class QStyleOptionSlider;

class CSteadyScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    // What the bar shows: where its slider is, and whether either end is reached.
    struct Look {
        QRect slider;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const Look&) const = default;
    };
    // What drawing two sliders told of the style, for the bar's size, palette and style.
    struct Learnt {
        QSize size;
        qint64 palette = 0;
        const QStyle* style = nullptr;
        int reach = -1;  // lines from a slider's end that its end changes; -1: the whole slider
    };
    // Whether the bar draws in bands and only what moved; else it draws as a plain bar does.
    bool DrawsItsOwnWay() const;
    Look CurrentLook() const;
    QRect PartRect(QStyle::SubControl part) const;
    // Where the slider's look changed from `shown` to `look`, lengthwise.
    QRegion SliderRedraw(const QRect& shown, const QRect& look);
    int EndReach();
    // The bar as the style draws it with the slider at `value` of 0..100 and `pageStep`.
    QImage DrawnWith(int value, int pageStep, QRect& slider) const;
    void DrawBands(QPainter& painter, QStyleOptionSlider& option, const QRect& area) const;

    Look m_shown;  // as the bar was last told to draw
    Learnt m_learnt;
};
