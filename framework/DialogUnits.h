#pragma once
// Dialog units: template positions are in quarters of the dialog font's average character
// width (x) and eighths of its height (y), so a window keeps its proportions with its font.
#include <QFont>
#include <QRect>

#include "res/Template.h"

struct BaseUnits {
    int x = 8;   // average character width, px
    int y = 16;  // character height, px
};

// The font a template names, at its point size. "System" is a CJK-capable sans at 7/8 of
// the size: 12 points then give the base units of the platform's own System font, 8 by 16 px
// at 96 dpi.
QFont DialogFont(const char* name, int nPointSize);

// Width: the advance of "A".."Z""a".."z" over 52, rounded; height: the font's line height.
BaseUnits BaseUnitsOf(const QFont& font);

// Each edge is converted and rounded on its own, so adjacent rectangles stay adjacent.
QRect DialogUnitsToPixels(const res::Rect& r, BaseUnits base);
