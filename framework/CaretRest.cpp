/*
 * A single-shot timer and an event filter on the whole application work together: input restarts
 * the timer, and its expiry calls Rest, which stops the blinking. An inactive timer therefore
 * means the caret is at rest, so no separate flag is kept.
 */
#include "framework/CaretRest.h"

#include <QApplication>
#include <QEvent>

CCaretRest::CCaretRest(std::chrono::milliseconds rest) : m_nFlashMs(QApplication::cursorFlashTime())
{
    m_rest.setSingleShot(true);
    m_rest.setInterval(rest);
    connect(&m_rest, &QTimer::timeout, this, &CCaretRest::Rest);
    m_rest.start();
    qApp->installEventFilter(this);
}

CCaretRest::~CCaretRest()
{
    qApp->removeEventFilter(this);
    QApplication::setCursorFlashTime(m_nFlashMs);
}

bool CCaretRest::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    switch (pEvent->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::InputMethod:
    case QEvent::FocusIn:
        // Only the first input after a rest restores the flash time; while the timer still runs
        // the blinking was never stopped, so ordinary typing skips the call.
        if (!m_rest.isActive())
            QApplication::setCursorFlashTime(m_nFlashMs);
        m_rest.start();
        break;
    default:
        break;
    }
    return QObject::eventFilter(pWatched, pEvent);
}

void CCaretRest::Rest()
{
    // 0 draws the caret without blinking; the text widgets follow the change at once.
    QApplication::setCursorFlashTime(0);
}
