/*
 * Looks a code up in its word list; the checks below stop the build when a list and its count of
 * codes differ.
 */
#include "app/ports/CodeWord.h"

#include <iterator>

#include "res/LineWords.h"
#include "serial/LineSettings.h"

namespace {

static_assert(std::size(res::kParityWords) == serial::kParityCount);
static_assert(std::size(res::kStopBitsWords) == serial::kStopBitsCount);

}  // namespace

QString CodeWord(std::span<const char* const> words, int nCode)
{
    return nCode >= 0 && nCode < int(words.size()) ? QString::fromUtf8(words[nCode]) : QString();
}
