#pragma once
// The word of a line setting's code, as the caption and the open failure texts both say it.
#include <span>

#include <QString>

// The word of a parity or stop-bits code from its list (res/LineWords.h). The sheet keeps both
// codes within their lists; anything else shows no word rather than a stray one.
QString CodeWord(std::span<const char* const> words, int nCode);
