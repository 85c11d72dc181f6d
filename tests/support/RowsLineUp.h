#pragma once
// Whether hex dump rows in a font line up, checked from the widths rows have, whatever the font
// claims of itself.
#include <QFont>
#include <QFontMetricsF>
#include <QString>

// True when rows of the same length are one width whatever hex digits, spaces, letters and
// signs they hold, so that a column's characters stand under each other.
inline bool RowsLineUp(const QFont& font)
{
    const QFontMetricsF metrics(font);
    const QString rows[] = {
        QStringLiteral("0123456789ABCDEF"), QStringLiteral("                "),
        QStringLiteral("iiiiiiiiiiiiiiii"), QStringLiteral("WWWWWWWWWWWWWWWW"),
        QStringLiteral("AVAWTaToYaLT.,:;"), QStringLiteral(" 01 7F 80 0D 0A "),
        QStringLiteral("................"), QStringLiteral("mw|!@#$%^&*()_+~"),
    };
    const qreal fWidth = metrics.horizontalAdvance(rows[0]);
    for (const QString& row : rows) {
        if (metrics.horizontalAdvance(row) != fWidth)
            return false;
    }
    return true;
}
