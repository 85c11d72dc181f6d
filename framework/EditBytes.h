#pragma once
// Edit limits count code-page bytes, as the system's text does: a Chinese character is 2,
// a line break 2 (it is CR LF in the text), a character the code page lacks 1 (it becomes '?').
#include <QStringView>

qsizetype EditTextBytes(QStringView text);

// The length, in QChars, of the longest run of whole characters at the start of `text` that
// takes at most `nBytes` bytes.
qsizetype FittingPrefix(QStringView text, qsizetype nBytes);

// The length, in QChars, of the shortest run of whole characters at the end of `text` that
// takes at least `nBytes` bytes; all of `text` when it has fewer.
qsizetype CutFromEnd(QStringView text, qsizetype nBytes);

// How many bytes an insertion that replaces a selection may take. A text already over the
// limit (set by the program) may be edited but not made longer.
//   limit 10, text 8, selection 2 -> 4      limit 10, text 12, selection 2 -> 2
qsizetype AllowedInsertBytes(qsizetype nLimit, qsizetype nTextBytes, qsizetype nSelectionBytes);
