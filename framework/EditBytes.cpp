/*
 * Measures text in code-page bytes and finds how much of it fits a limit or must be cut. Both
 * walks go character by character through CharBytes and return lengths in QChars, so a caller can
 * slice the string directly.
 */
#include "framework/EditBytes.h"

#include <algorithm>

#include <QString>

#include "framework/CodePage.h"

namespace {

bool IsLineBreak(QChar c)
{
    return c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

qsizetype CharBytes(QStringView character)
{
    // Tested before the ASCII case, which would count '\n' as 1.
    if (character.size() == 1 && IsLineBreak(character.front()))
        return 2;
    if (character.size() == 1 && character.front().unicode() < 0x80)
        return 1;
    return qsizetype(ToCodePage(character.toString()).size());
}

}  // namespace

qsizetype EditTextBytes(QStringView text)
{
    const auto nBreaks = std::count_if(text.begin(), text.end(), IsLineBreak);
    return qsizetype(ToCodePage(text.toString()).size()) + nBreaks;
}

qsizetype FittingPrefix(QStringView text, qsizetype nBytes)
{
    qsizetype nUsed = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        // A surrogate pair is taken as one character, so the cut never falls inside it.
        const bool bPair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const qsizetype nLength = bPair ? 2 : 1;
        nUsed += CharBytes(text.mid(i, nLength));
        // Leaves before i moves past the character that does not fit: "a中b" with 2 bytes reaches 3
        // at 中 and returns 1.
        if (nUsed > nBytes)
            break;
        i += nLength;
    }
    return i;
}

qsizetype CutFromEnd(QStringView text, qsizetype nBytes)
{
    qsizetype nCut = 0;
    qsizetype i = text.size();
    // Whole characters may overshoot the request: cutting 1 byte from "a中" removes 中, 2 bytes.
    while (i > 0 && nCut < nBytes) {
        const bool bPair = text[i - 1].isLowSurrogate() && i > 1 && text[i - 2].isHighSurrogate();
        const qsizetype nLength = bPair ? 2 : 1;
        i -= nLength;
        nCut += CharBytes(text.mid(i, nLength));
    }
    return text.size() - i;
}

qsizetype AllowedInsertBytes(qsizetype nLimit, qsizetype nTextBytes, qsizetype nSelectionBytes)
{
    return std::max(nLimit, nTextBytes) - nTextBytes + nSelectionBytes;
}
