#pragma once
// Stops the text caret's blinking once the user has left the program alone for a while, as the
// desktops do (GNOME after 10 s): the caret then stays drawn, and an idle window draws nothing
// at all. The next key, click, wheel turn or focus change makes it blink again. While it lives,
// it watches the whole application's input and owns the application's caret flash time.
#include <chrono>

#include <QObject>
#include <QTimer>

class CCaretRest : public QObject {
public:
    static constexpr std::chrono::milliseconds kDefaultRest{10000};

    explicit CCaretRest(std::chrono::milliseconds rest = kDefaultRest);
    // Gives the caret its blinking back.
    ~CCaretRest() override;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void Rest();

    const int m_nFlashMs;  // the desktop's flash time, given back on input
    QTimer m_rest;
};
