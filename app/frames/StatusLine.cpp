#include "app/frames/StatusLine.h"

QSize CStatusLine::sizeHint() const
{
    const QMargins margins = contentsMargins();
    return {margins.left() + margins.right(), fontMetrics().height() + margins.top() + margins.bottom()};
}

QSize CStatusLine::minimumSizeHint() const
{
    return sizeHint();
}
