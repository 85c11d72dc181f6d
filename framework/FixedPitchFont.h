#pragma once
// The font of the columns whose rows must line up character under character: a hex dump's
// address, data and characters.
#include <QFont>
#include <QList>

// True when every printable ASCII character has the same advance in `font`: then the hex digits,
// spaces and letters of one row stand under those of the next.
bool HasOneAdvance(const QFont& font);

// The first of `candidates` that has one advance, at the size of `listFont`; the first
// candidate when none has. Kerning is off in it: a character's place never depends on its
// neighbour. Shaping stays on, since without it a character no font has would take no room.
QFont FirstWithOneAdvance(const QList<QFont>& candidates, const QFont& listFont);

// The desktop's fixed-pitch font, or the first installed of a few well-known fixed-pitch
// families where the desktop's is not (fontconfig's marking is no guide: it leaves some out).
QFont FixedPitchFont(const QFont& listFont);
