#pragma once
// A report cell's text laid out once and kept as glyphs: a receive view under a fast stream
// repaints its visible rows several times a second, and shaping their texts anew each time cost
// more than the rest of the receive path. A cell shows on one line; control characters as '.'.
#include <array>
#include <optional>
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

// Lays out cell texts in one font. In a font with kerning off (the fixed-pitch columns' font) a
// character's glyph and advance do not depend on its neighbours, as the code page holds no
// combining mark and no joining script: each character is shaped once, alone, and its glyph,
// font and advance are kept; a text is then placed glyph after glyph. In any other font a text
// is shaped whole, with font fallback, as a text layout does it; the list keeps what a cell laid
// out, so that happens once per cell.
class CCellFont {
public:
    explicit CCellFont(const QFont& font = QFont());
    // `font` with kerning off, so that its texts are placed glyph after glyph.
    static CCellFont Placing(QFont font);

    const QFont& Font() const { return m_font; }
    // The height of one line of the font: ascent plus descent.
    qreal LineHeight() const { return m_fLineHeight; }
    CCellText Layout(const std::string& bytes) const;
    // Lays out `text` as it stands, placed glyph after glyph where the font allows it.
    CCellText LayoutText(const QString& text) const;
    // Shapes `text` whole, whatever it holds: what Layout must agree with.
    CCellText Shape(const QString& text) const;
    // `text` as it shows in `fWidth`: whole where it fits, else as much of its start as fits
    // followed by "…". Measured with the glyphs LayoutText places, where it places them.
    QString Elided(const QString& text, qreal fWidth) const;

private:
    struct CGlyph {
        int m_nFont = -1;  // into m_fonts; -1: the character is more than one glyph alone
        quint32 m_nGlyph = 0;
        qreal m_fAdvance = 0;
    };

    const CGlyph& GlyphFor(char16_t c) const;
    CGlyph ShapeAlone(char16_t c) const;
    bool Place(const QString& text, CCellText& placed) const;

    QFont m_font;
    qreal m_fLineHeight = 0;
    qreal m_fAscent = 0;
    bool m_bPlaces = false;
    // Filled in as characters first show: most cells hold a few dozen of the ASCII ones.
    mutable std::vector<QRawFont> m_fonts;  // the fonts glyphs came from
    mutable std::array<std::optional<CGlyph>, 128> m_ascii{};
    mutable QHash<char16_t, CGlyph> m_others;
};
