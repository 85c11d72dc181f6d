// The frame window's status line draws what a label draws in the same font without kerning,
// and draws a new text once it is set. Shown offscreen beside a plain label.
#include <QLabel>
#include <QTest>

#include "app/frames/StatusLine.h"

class CStatusLineTest : public QObject {
    Q_OBJECT

private slots:
    void drawsAsALabel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("status") << QStringLiteral("帧间隔 29.17 ms（3.5 个字符时间）    协议 自动（MODBUS RTU）    已记录 85 帧，已丢弃 0 帧");
        QTest::newRow("Latin") << QStringLiteral("AVAWAY To, Ta: 0123456789");
        QTest::newRow("empty") << QString();
    }

    void drawsAsALabel()
    {
        QFETCH(QString, text);
        CStatusLine steady(QStringLiteral("已记录 1 帧"));
        QLabel plain;
        QFont font = steady.font();
        font.setKerning(false);
        plain.setFont(font);
        for (QLabel* pLabel : {static_cast<QLabel*>(&steady), &plain})
            pLabel->resize(900, steady.sizeHint().height() + 6);
        // The first text is drawn, then replaced.
        steady.grab();
        steady.setText(text);
        plain.setText(text);
        QCOMPARE(steady.grab().toImage(), plain.grab().toImage());
    }
};

QTEST_MAIN(CStatusLineTest)
#include "StatusLineTest.moc"
