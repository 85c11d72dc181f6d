#include "linelog/LineNote.h"

#include <algorithm>

namespace linelog {

std::size_t NoteRow(const std::deque<CLineNote>& notes, std::uint64_t firstIndex, std::size_t n)
{
    return std::size_t(notes[n].after + 1 - firstIndex) + n;
}

CRowItem RowItem(const std::deque<CLineNote>& notes, std::uint64_t firstIndex, std::size_t row)
{
    // A note's row grows with its place among the notes: the notes up to a row are found by
    // halving, and a line without notes costs nothing.
    std::size_t before = 0;
    for (std::size_t end = notes.size(); before < end;) {
        const std::size_t mid = before + (end - before) / 2;
        if (NoteRow(notes, firstIndex, mid) <= row)
            before = mid + 1;
        else
            end = mid;
    }
    if (before > 0 && NoteRow(notes, firstIndex, before - 1) == row)
        return {&notes[before - 1], 0};
    return {nullptr, firstIndex + row - before};
}

std::size_t FrameRow(const std::deque<CLineNote>& notes, std::uint64_t firstIndex, std::uint64_t index)
{
    const auto after = std::partition_point(notes.begin(), notes.end(),
                                            [index](const CLineNote& note) { return note.after < index; });
    return std::size_t(index - firstIndex) + std::size_t(after - notes.begin());
}

}  // namespace linelog
