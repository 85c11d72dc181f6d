#pragma once
// A report cell's text laid out once and kept as glyphs: a receive view under a fast stream
// repaints its visible rows several times a second, and shaping their texts anew each time cost
// more than the rest of the receive path. A cell shows on one line; control characters as '.'.
#include <array>
#include <string>
#include <vector>

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QRawFont>

// Glyphs ready to draw, the baseline at y = the font's ascent.
struct CCellText {
    QList<QGlyphRun> m_runs;
    qreal m_fWidth = 0;  // the advance of the whole text
};

// What a cell of code-page bytes shows: its text on one line.
QString CellDisplayText(const std::string& bytes);

// Lays out cell texts in one font. A character that needs no shaping (no combining mark, a
// script drawn one glyph per character, a font without kerning) is shaped once, alone, and its
// glyph, font and advance are kept; a text of such characters is then placed glyph after glyph.
// Any other text is shaped whole, with font fallback, as a text layout does it.
class CCellFont {
public:
    explicit CCellFont(const QFont& font = QFont());

    const QFont& Font() const { return m_font; }
    // The height of one line of the font: ascent plus descent.
    qreal LineHeight() const { return m_fLineHeight; }
    CCellText Layout(const std::string& bytes) const;
    // Shapes `text` whole, whatever it holds: what Layout must agree with.
    CCellText Shape(const QString& text) const;

private:
    struct CGlyph {
        int m_nFont = -1;  // into m_fonts; -1: the character needs shaping in its context
        quint32 m_nGlyph = 0;
        qreal m_fAdvance = 0;
    };

    // Found out on first use: a list changes its fonts several times while it is set up.
    bool Kerns() const;
    const CGlyph& GlyphFor(char16_t c) const;
    CGlyph ShapeAlone(char16_t c) const;
    bool Place(const QString& text, CCellText& placed) const;

    QFont m_font;
    qreal m_fLineHeight = 0;
    qreal m_fAscent = 0;
    mutable bool m_bKernsKnown = false;
    mutable bool m_bKerns = false;
    mutable std::vector<QRawFont> m_fonts;  // the fonts glyphs came from, the font's own first
    mutable std::array<CGlyph, 128> m_ascii{};
    mutable std::array<bool, 128> m_bAsciiKnown{};
    mutable QHash<char16_t, CGlyph> m_others;
};
