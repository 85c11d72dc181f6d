/*
 * Chooses the dialog font, measures its base units and converts template rectangles with them; the
 * results depend on the order font, units, rectangles.
 */
#include "framework/DialogUnits.h"

#include <cmath>

#include <QFontMetrics>
#include <QStringList>

namespace {

constexpr double kSystemFontScale = 7.0 / 8.0;

int Scale(int n, int nBase, int nDivisor)
{
    return static_cast<int>(std::lround(double(n) * nBase / nDivisor));
}

}  // namespace

QFont DialogFont(const char* name, int nPointSize)
{
    QFont font;
    if (QLatin1StringView(name) == QLatin1StringView("System")) {
        font.setFamilies(QStringList{QStringLiteral("WenQuanYi Micro Hei")});
        // 12 points become 10.5, so the size needs the floating-point setter.
        font.setPointSizeF(nPointSize * kSystemFontScale);
    } else {
        font.setFamilies(QStringList{QString::fromUtf8(name), QStringLiteral("WenQuanYi Micro Hei")});
        font.setPointSizeF(nPointSize);
    }
    font.setStyleHint(QFont::SansSerif);
    return font;
}

BaseUnits BaseUnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int nWidth = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Adding half the divisor rounds to nearest: an advance of 390 px gives 416 / 52 = 8.
    return {(nWidth + 26) / 52, metrics.height()};
}

QRect DialogUnitsToPixels(const res::Rect& r, BaseUnits base)
{
    const int nLeft = Scale(r.x, base.x, 4);
    const int nTop = Scale(r.y, base.y, 8);
    // The right edge is scaled, not the width. With base.x 7, x 1 and w 2 the edges are 2 and 5,
    // where a neighbour at x 3 starts; a width scaled alone would be 4 and overlap it.
    const int nRight = Scale(r.x + r.w, base.x, 4);
    const int nBottom = Scale(r.y + r.h, base.y, 8);
    return QRect(nLeft, nTop, nRight - nLeft, nBottom - nTop);
}
