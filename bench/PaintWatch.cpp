/*
 * An event filter on the widget runs the callback synchronously, before the paint is delivered.
 */
#include "PaintWatch.h"

#include <QEvent>
#include <QWidget>

namespace bench {

CPaintWatch::CPaintWatch(QWidget* pWidget, std::function<void()> onPaint) : m_onPaint(std::move(onPaint))
{
    pWidget->installEventFilter(this);
}

bool CPaintWatch::eventFilter(QObject*, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::Paint)
        m_onPaint();
    // False passes the event on; true would stop the widget painting.
    return false;
}

}  // namespace bench
