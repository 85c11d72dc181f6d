// The caret blinks while the user works and rests, drawn and still, once they leave the
// program alone; any key brings the blinking back. Measured by the paints of the text itself.
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include "framework/CaretRest.h"

namespace {

constexpr int kFlashMs = 100;

class CPaintCount : public QObject {
public:
    explicit CPaintCount(QWidget* pWidget) { pWidget->installEventFilter(this); }
    int m_nPaints = 0;

protected:
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint)
            ++m_nPaints;
        return false;
    }
};

// The paints `count` sees while the event loop runs for `nMs`.
int PaintsDuring(CPaintCount& count, int nMs)
{
    count.m_nPaints = 0;
    QTest::qWait(nMs);
    return count.m_nPaints;
}

}  // namespace

class CCaretRestTest : public QObject {
    Q_OBJECT
private slots:
    void caretRestsWhenLeftAloneAndBlinksAgainOnAKey()
    {
        QApplication::setCursorFlashTime(kFlashMs);
        const CCaretRest rest(std::chrono::milliseconds(4 * kFlashMs));
        QPlainTextEdit edit;
        edit.show();
        edit.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        edit.setFocus();
        CPaintCount count(edit.viewport());
        QVERIFY(PaintsDuring(count, 2 * kFlashMs) >= 2);

        QTest::qWait(4 * kFlashMs);
        QCOMPARE(QApplication::cursorFlashTime(), 0);
        QCOMPARE(PaintsDuring(count, 3 * kFlashMs), 0);

        QTest::keyClick(&edit, Qt::Key_Right);
        QCOMPARE(QApplication::cursorFlashTime(), kFlashMs);
        QVERIFY(PaintsDuring(count, 2 * kFlashMs) >= 2);
    }

    void endingGivesTheBlinkingBack()
    {
        QApplication::setCursorFlashTime(kFlashMs);
        {
            const CCaretRest rest(std::chrono::milliseconds(10));
            QTest::qWait(50);
            QCOMPARE(QApplication::cursorFlashTime(), 0);
        }
        QCOMPARE(QApplication::cursorFlashTime(), kFlashMs);
    }
};

QTEST_MAIN(CCaretRestTest)
#include "CaretRestTest.moc"
