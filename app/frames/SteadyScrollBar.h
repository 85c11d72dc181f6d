#pragma once
// A scroll bar that draws again only what has moved. A table that grows by a few rows ten times
// a second changes its scroll bar's range each time, and a plain scroll bar redraws its whole
// length for every change, groove and all, though its slider moves by a pixel or not at all.
// It also draws in bands: Qt's raster engine hands a fill of 96 lines or more to its
// thread pool, and waking the pool costs far more than filling a bar this narrow.
#include <QRect>
#include <QScrollBar>
#include <QStyle>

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
    Look CurrentLook() const;
    QRect PartRect(QStyle::SubControl part) const;

    Look m_shown;  // as the bar was last told to draw
};
