#include "framework/CellText.h"

#include <algorithm>
#include <utility>

#include <QFontMetricsF>
#include <QTextLayout>

#include "framework/CodePage.h"

QString CellDisplayText(const std::string& bytes)
{
    // Bytes below 0x80 are their own characters in the code page.
    const bool bAscii = std::all_of(bytes.begin(), bytes.end(), [](char b) { return (b & 0x80) == 0; });
    QString text = bAscii ? QString::fromLatin1(bytes.data(), qsizetype(bytes.size())) : FromCodePage(bytes);
    // A received CR LF, tab or bell must not break or stretch the row: shown as '.', as hex
    // dumps show them.
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('.');
    }
    return text;
}

CCellFont::CCellFont(const QFont& font)
    : m_font(font),
      m_fLineHeight(QFontMetricsF(font).height()),
      m_fAscent(QFontMetricsF(font).ascent()),
      m_bPlaces(!font.kerning())
{
}

CCellFont::CGlyph CCellFont::ShapeAlone(char16_t c) const
{
    CGlyph glyph;
    QTextLayout layout(QString(QChar(c)), m_font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (!line.isValid() || runs.size() != 1 || runs[0].glyphIndexes().size() != 1)
        return glyph;
    const QRawFont raw = runs[0].rawFont();
    auto it = std::find(m_fonts.begin(), m_fonts.end(), raw);
    if (it == m_fonts.end())
        it = m_fonts.insert(m_fonts.end(), raw);
    glyph.m_nFont = int(it - m_fonts.begin());
    glyph.m_nGlyph = runs[0].glyphIndexes()[0];
    glyph.m_fAdvance = line.cursorToX(1);
    return glyph;
}

const CCellFont::CGlyph& CCellFont::GlyphFor(char16_t c) const
{
    if (c < m_ascii.size()) {
        std::optional<CGlyph>& glyph = m_ascii[c];
        if (!glyph)
            glyph = ShapeAlone(c);
        return *glyph;
    }
    auto it = m_others.constFind(c);
    if (it == m_others.constEnd())
        it = m_others.insert(c, ShapeAlone(c));
    return *it;
}

bool CCellFont::Place(const QString& text, CCellText& placed) const
{
    QList<quint32> glyphs;
    QList<QPointF> positions;
    QPointF at(0, m_fAscent);
    int nFont = -1;
    const auto finishRun = [&] {
        if (glyphs.isEmpty())
            return;
        QGlyphRun run;
        run.setRawFont(m_fonts[std::size_t(nFont)]);
        run.setGlyphIndexes(std::exchange(glyphs, {}));
        run.setPositions(std::exchange(positions, {}));
        placed.m_runs.append(run);
    };
    for (const QChar c : text) {
        const CGlyph& glyph = GlyphFor(c.unicode());
        if (glyph.m_nFont < 0)
            return false;
        // A space only moves on: a third of a hex text is spaces, and each glyph drawn costs.
        if (c != QLatin1Char(' ')) {
            if (glyph.m_nFont != nFont)
                finishRun();
            nFont = glyph.m_nFont;
            glyphs.append(glyph.m_nGlyph);
            positions.append(at);
        }
        at.rx() += glyph.m_fAdvance;
    }
    finishRun();
    placed.m_fWidth = at.x();
    return true;
}

CCellFont CCellFont::Placing(QFont font)
{
    // A character's place never depends on its neighbour then.
    font.setKerning(false);
    return CCellFont(font);
}

CCellText CCellFont::Layout(const std::string& bytes) const
{
    return LayoutText(CellDisplayText(bytes));
}

CCellText CCellFont::LayoutText(const QString& text) const
{
    CCellText placed;
    if (m_bPlaces && Place(text, placed))
        return placed;
    return Shape(text);
}

CCellText CCellFont::Shape(const QString& text) const
{
    QTextLayout layout(text, m_font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    CCellText shaped;
    if (!line.isValid())
        return shaped;
    // The line's ascent is that of the fonts it uses: a text drawn wholly in a fallback font
    // would otherwise sit higher or lower than the rest of its row.
    line.setPosition(QPointF(0, m_fAscent - line.ascent()));
    shaped.m_runs = layout.glyphRuns();
    shaped.m_fWidth = line.cursorToX(int(text.size()));
    return shaped;
}

QString CCellFont::Elided(const QString& text, qreal fWidth) const
{
    constexpr char16_t kEllipsis = u'\u2026';
    const auto shaped = [&] { return QFontMetricsF(m_font).elidedText(text, Qt::ElideRight, fWidth); };
    const CGlyph* ellipsis = m_bPlaces ? &GlyphFor(kEllipsis) : nullptr;
    if (!ellipsis || ellipsis->m_nFont < 0)
        return shaped();
    qreal fUsed = 0;
    qsizetype nFit = 0;  // the most characters that fit with "…" after them
    for (qsizetype n = 0; n < text.size(); ++n) {
        const CGlyph& glyph = GlyphFor(text[n].unicode());
        if (glyph.m_nFont < 0)
            return shaped();
        // The bounds as the font's own elision keeps them, so that both cut alike.
        if (fUsed + ellipsis->m_fAdvance < fWidth)
            nFit = n;
        fUsed += glyph.m_fAdvance;
        // Only the characters in sight are looked at: a bytes cell holds up to 48 bytes.
        if (fUsed > fWidth)
            return ellipsis->m_fAdvance <= fWidth ? text.left(nFit) + QChar(kEllipsis) : QString();
    }
    return text;
}
