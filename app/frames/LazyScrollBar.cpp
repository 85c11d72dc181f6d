/*
 * Folds a burst of range and value changes into one queued look, which asks for a repaint only if
 * the slider's rectangle or an end's state differs.
 */
#include "app/frames/LazyScrollBar.h"

#include <utility>

#include <QStyle>
#include <QStyleOptionSlider>

CLazyScrollBar::Look CLazyScrollBar::CurrentLook() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect slider = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    return {slider, value() == minimum(), value() == maximum()};
}

void CLazyScrollBar::OnLook()
{
    // Cleared before looking, so a change that comes later queues a look of its own.
    m_bDue = false;
    const Look look = CurrentLook();
    if (look == m_shown)
        return;
    m_shown = look;
    update();
}

void CLazyScrollBar::sliderChange(SliderChange change)
{
    // An orientation change is rare and redraws at once, as the plain bar does.
    if (change == SliderOrientationChange) {
        QScrollBar::sliderChange(change);
        return;
    }
    if (!std::exchange(m_bDue, true))
        QMetaObject::invokeMethod(this, &CLazyScrollBar::OnLook, Qt::QueuedConnection);
}
