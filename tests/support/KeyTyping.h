#pragma once
// Typing as the user does, for any characters: Qt Test's keyClicks types ASCII only.
#include <QString>
#include <QTest>
#include <QWidget>

// Types `text` into `pEdit` one key press per character; a line break is Ctrl+Enter, as the
// user types one into the send text.
inline void TypeKeys(QWidget* pEdit, const QString& text)
{
    for (const QChar c : text) {
        if (c == u'\n')
            QTest::keyClick(pEdit, Qt::Key_Return, Qt::ControlModifier);
        else
            QTest::sendKeyEvent(QTest::Click, pEdit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
