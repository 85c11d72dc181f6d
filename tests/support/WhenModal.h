#pragma once
// Answering a modal window from the test: the window's own loop runs it, so the test acts from
// a timer inside that loop.
#include <functional>
#include <memory>

#include <QApplication>
#include <QTimer>
#include <QWidget>

// Runs `fn` once on the modal window of type T (the topmost one) as soon as it shows, so a test
// can answer a sheet, a dialog or a message box that a call opens and waits for. Gives up after
// `nTimeoutMs`. The returned watch deletes itself once it has acted or given up.
template <class T>
QTimer* WhenModal(std::function<void(T*)> fn, int nTimeoutMs = 5000)
{
    auto* pPoll = new QTimer;
    auto nLeft = std::make_shared<int>(nTimeoutMs / 5);
    QObject::connect(pPoll, &QTimer::timeout, [pPoll, fn = std::move(fn), nLeft] {
        // dynamic_cast, so that windows without Q_OBJECT (the main window) are found too.
        if (auto* pWindow = dynamic_cast<T*>(QApplication::activeModalWidget());
            pWindow && pWindow->isVisible()) {
            pPoll->stop();
            pPoll->deleteLater();
            fn(pWindow);
        } else if (--*nLeft <= 0) {
            pPoll->stop();
            pPoll->deleteLater();
        }
    });
    pPoll->start(5);
    return pPoll;
}
