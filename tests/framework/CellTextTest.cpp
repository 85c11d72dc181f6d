// Cell texts placed glyph by glyph from kept glyphs look exactly as the same texts shaped whole:
// the same glyphs at the same places, in every font a report list uses, for Latin text, control
// characters, Chinese text with font fallback, bytes that form no character and the code page's
// double-byte characters.
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "framework/CellText.h"
#include "framework/FixedPitchFont.h"

namespace {

QImage Painted(const CCellText& text)
{
    QImage image(int(text.m_fWidth) + 10, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    for (const QGlyphRun& run : text.m_runs)
        painter.drawGlyphRun(QPointF(3, 4), run);
    return image;
}

QFont Font(const QString& name)
{
    if (name == QLatin1String("fixed"))
        return FixedPitchFont(QFont());
    QFont font(name);
    font.setPixelSize(14);
    return font;
}

}  // namespace

class CCellTextTest : public QObject {
    Q_OBJECT
private slots:
    void placedAsShaped_data()
    {
        QTest::addColumn<QString>("font");
        QTest::addColumn<QByteArray>("bytes");
        const struct {
            const char* name;
            QByteArray bytes;
        } texts[] = {
            {"address", "0000FFF0 "},
            {"hex", " 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50"},
            {"letters and signs", "AVAWTo.,;:!?~{}[]()<>@#$%^&*_+-=|/\\'\"`"},
            {"control characters", QByteArray("ok\r\n\t\x07\x7F.\0z", 11)},
            {"Chinese", "\xD6\xD0\xCE\xC4\xB5\xD8\xD6\xB7"},
            {"Chinese among Latin", "A\xD6\xD0" "B\xCE\xC4" "C"},
            {"Greek, Cyrillic, full width, box drawing", "\xA6\xC1\xA7\xA1\xA3\xB1\xA9\xA4"},
            {"lone lead byte", "ab\xD6"},
            {"user-defined characters", "\xAA\xA1\xF8\xA1\xA1\x40"},
            {"binary", "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F"},
        };
        // The list's own font, the fixed-pitch font of its data columns, and a font that kerns.
        for (const char* font : {"WenQuanYi Micro Hei", "fixed", "DejaVu Sans"}) {
            // Named without a format: at -O2 GCC takes the font for a possible null '%s' argument.
            for (const auto& text : texts)
                QTest::newRow((QByteArray(font) + ", " + text.name).constData()) << QString::fromLatin1(font) << text.bytes;
        }
    }

    void placedAsShaped()
    {
        QFETCH(QString, font);
        QFETCH(QByteArray, bytes);
        const CCellFont cellFont(Font(font));
        const std::string cell = bytes.toStdString();
        // Twice: the second time every glyph comes from what the first one kept.
        for (int pass = 0; pass < 2; ++pass) {
            const CCellText placed = cellFont.Layout(cell);
            const CCellText shaped = cellFont.Shape(CellDisplayText(cell));
            QVERIFY(!placed.m_runs.isEmpty());
            QCOMPARE(placed.m_fWidth, shaped.m_fWidth);
            QVERIFY(Painted(placed) == Painted(shaped));
        }
    }

    // Each lead byte with every trail byte: the fixed-pitch font places every double-byte
    // character of the code page from kept glyphs, so none may need its neighbours. The
    // user-defined characters are left out: most have a glyph in no font, and a missing glyph's
    // box takes its neighbour's font when shaped whole, the font's own when placed.
    void wholeCodePagePlacedAsShaped()
    {
        const CCellFont cellFont(Font(QStringLiteral("fixed")));
        for (int nLead = 0x81; nLead <= 0xFE; ++nLead) {
            std::string cell;
            for (int nTrail = 0x40; nTrail <= 0xFE; ++nTrail) {
                const std::string pair{char(nLead), char(nTrail)};
                if (nTrail != 0x7F && CellDisplayText(pair)[0].category() != QChar::Other_PrivateUse)
                    cell += pair;
            }
            const CCellText placed = cellFont.Layout(cell);
            const CCellText shaped = cellFont.Shape(CellDisplayText(cell));
            QCOMPARE(placed.m_fWidth, shaped.m_fWidth);
            QVERIFY2(Painted(placed) == Painted(shaped), qPrintable(QString::number(nLead, 16)));
        }
    }

    // A text too wide for its room is cut where the font's own elision cuts it, at every width
    // from its whole one down to less than the "…": in the fixed-pitch font, with Chinese from
    // a fallback font, and in a font that kerns unless placed.
    void elidedAsTheFontElides_data()
    {
        QTest::addColumn<QString>("font");
        QTest::addColumn<QString>("text");
        QTest::newRow("fixed, hex") << "fixed" << "01 03 04 12 34 AB CD";
        QTest::newRow("fixed, Chinese among Latin") << "fixed" << QString::fromUtf8("从站1 功能03 读保持寄存器 4字节");
        QTest::newRow("kerning, letters") << "DejaVu Sans" << "AVAWTo Lyon";
    }

    void elidedAsTheFontElides()
    {
        QFETCH(QString, font);
        QFETCH(QString, text);
        const CCellFont cellFont = CCellFont::Placing(Font(font));
        const QFontMetricsF metrics(cellFont.Font());
        const qreal fWhole = cellFont.LayoutText(text).m_fWidth;
        QCOMPARE(cellFont.Elided(text, fWhole), text);
        for (qreal fRoom = fWhole - 0.25; fRoom > 0; fRoom -= 0.25)
            QCOMPARE(cellFont.Elided(text, fRoom), metrics.elidedText(text, Qt::ElideRight, fRoom));
    }

    void displayTextIsOneLine()
    {
        QCOMPARE(CellDisplayText(std::string("ok\r\n\t\x07\x7F.", 8)), QStringLiteral("ok......"));
        QCOMPARE(CellDisplayText("\xD6\xD0" "A"), QStringLiteral("中A"));
        QCOMPARE(CellDisplayText("ab\xD6"), QStringLiteral("ab") + QChar(QChar::ReplacementCharacter));
        QCOMPARE(CellDisplayText(""), QString());
    }
};

QTEST_MAIN(CCellTextTest)
#include "CellTextTest.moc"
