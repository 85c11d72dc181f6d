#pragma once
// Calls back whenever a widget is about to be painted: what the view shows on screen is what a
// paint of it shows, so "shown" is measured at its paint.
#include <functional>

#include <QObject>

class QWidget;

namespace bench {

class CPaintWatch : public QObject {
public:
    CPaintWatch(QWidget* pWidget, std::function<void()> onPaint);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    std::function<void()> m_onPaint;
};

}  // namespace bench
