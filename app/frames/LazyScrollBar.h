#pragma once
// A scroll bar that draws again only when what it shows has changed. A table that grows by a
// few rows ten times a second changes its bar's page, range and value each time, and a plain bar
// draws its whole length for each change, though its slider moves by a pixel or not at all. This
// one looks once, at the next turn of the event loop, after all of a refresh's changes, and draws
// only when its slider's place or an end's state differs from what it last drew.
#include <QRect>
#include <QScrollBar>

class CLazyScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void sliderChange(SliderChange change) override;

private:
    // What the bar shows: where its slider is, and whether either end is reached (some styles
    // show an arrow as unusable then).
    struct Look {
        QRect slider;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const Look&) const = default;
    };
    Look CurrentLook() const;
    void OnLook();

    Look m_shown;         // as the bar was last asked to draw
    bool m_bDue = false;  // a look at the next turn is on its way
};
