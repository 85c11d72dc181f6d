// The font of the columns that must line up: the first candidate whose rows line up, at the
// list's size, with nothing that could move or join a character.
#include <QFontInfo>
#include <QTest>

#include "RowsLineUp.h"
#include "framework/FixedPitchFont.h"

class CFixedPitchFontTest : public QObject {
    Q_OBJECT
private slots:
    void firstThatLinesUp_data()
    {
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("bLinesUp");
        // Both faces come with the CJK font the program needs, so every desktop has them.
        const QString mono = QStringLiteral("WenQuanYi Micro Hei Mono");
        const QString proportional = QStringLiteral("WenQuanYi Micro Hei");
        QTest::newRow("the first lines up") << QStringList{mono, proportional} << mono << true;
        QTest::newRow("a proportional first is passed over") << QStringList{proportional, mono} << mono << true;
        QTest::newRow("none lines up: the first") << QStringList{proportional} << proportional << false;
    }

    void firstThatLinesUp()
    {
        QFETCH(QStringList, candidates);
        QFETCH(QString, chosen);
        QFETCH(bool, bLinesUp);
        QList<QFont> fonts;
        for (const QString& family : candidates)
            fonts.append(QFont(family));
        QFont listFont;
        listFont.setPixelSize(17);
        const QFont font = FirstWithOneAdvance(fonts, listFont);
        QCOMPARE(QFontInfo(font).family(), chosen);
        QCOMPARE(HasOneAdvance(font), bLinesUp);
        QCOMPARE(RowsLineUp(font), bLinesUp);
        QCOMPARE(QFontInfo(font).pixelSize(), 17);
        QVERIFY(!font.kerning());
    }

    void desktopFontLinesUp()
    {
        QFont listFont;
        listFont.setPointSizeF(10.5);
        const QFont font = FixedPitchFont(listFont);
        QVERIFY2(RowsLineUp(font), qPrintable(QFontInfo(font).family()));
        QCOMPARE(font.pointSizeF(), 10.5);
    }
};

QTEST_MAIN(CFixedPitchFontTest)
#include "FixedPitchFontTest.moc"
