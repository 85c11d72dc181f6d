/*
 * Picks a font by measuring it, not by trusting its family name or fixed-pitch flag. The system's
 * fixed font is tried first, then the installed families of kWellKnown in their order.
 */
#include "framework/FixedPitchFont.h"

#include <QFontDatabase>
#include <QFontMetricsF>

namespace {

constexpr const char* kWellKnown[] = {"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", "Noto Mono",
                                      "WenQuanYi Micro Hei Mono", "Nimbus Mono PS", "FreeMono", "Courier New"};

QFont Sized(QFont font, const QFont& listFont)
{
    // A QFont holds its size in pixels or in points, and pixelSize() is -1 when it was set in
    // points.
    if (listFont.pixelSize() > 0)
        font.setPixelSize(listFont.pixelSize());
    else
        font.setPointSizeF(listFont.pointSizeF());
    font.setKerning(false);
    return font;
}

}  // namespace

bool HasOneAdvance(const QFont& font)
{
    const QFontMetricsF metrics(font);
    const qreal fAdvance = metrics.horizontalAdvance(QLatin1Char(' '));
    for (char c = 0x21; c < 0x7F; ++c) {
        if (metrics.horizontalAdvance(QLatin1Char(c)) != fAdvance)
            return false;
    }
    return true;
}

QFont FirstWithOneAdvance(const QList<QFont>& candidates, const QFont& listFont)
{
    for (const QFont& candidate : candidates) {
        // Sized before it is measured, since rounding can make advances differ at one size and not
        // at another.
        const QFont font = Sized(candidate, listFont);
        if (HasOneAdvance(font))
            return font;
    }
    // value(0) gives a default QFont when the list is empty.
    return Sized(candidates.value(0), listFont);
}

QFont FixedPitchFont(const QFont& listFont)
{
    QList<QFont> candidates{QFontDatabase::systemFont(QFontDatabase::FixedFont)};
    for (const char* family : kWellKnown) {
        // Qt silently substitutes another font for a missing family, so only installed ones are
        // added.
        if (QFontDatabase::hasFamily(QLatin1String(family)))
            candidates.append(QFont(QLatin1String(family)));
    }
    return FirstWithOneAdvance(candidates, listFont);
}
