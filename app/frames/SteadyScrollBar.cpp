#include "app/frames/SteadyScrollBar.h"

#include <utility>

#include <QStyle>
#include <QStyleOptionSlider>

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
