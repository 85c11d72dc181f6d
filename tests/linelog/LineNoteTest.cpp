#include "linelog/LineNote.h"

#include <gtest/gtest.h>

namespace {

using namespace linelog;

// Frames 5 to 9 kept, a note before the first of them, one after 6 and one after the last: the
// rows are the note after 4, frames 5 and 6, the note after 6, frames 7 to 9, the note after 9.
TEST(LineNoteRows, NotesFallBetweenTheFramesTheyCameBetween)
{
    const std::deque<CLineNote> notes{{4, 1}, {6, 2}, {9, 3}};
    constexpr std::uint64_t kFirst = 5;
    struct Row {
        int note;  // the note's place among the notes, -1 for a frame
        std::uint64_t frame;
    };
    const Row rows[] = {{0, 0}, {-1, 5}, {-1, 6}, {1, 0}, {-1, 7}, {-1, 8}, {-1, 9}, {2, 0}};
    for (std::size_t row = 0; row < std::size(rows); ++row) {
        const CRowItem item = RowItem(notes, kFirst, row);
        if (rows[row].note < 0) {
            EXPECT_EQ(item.note, nullptr) << "row " << row;
            EXPECT_EQ(item.frameIndex, rows[row].frame) << "row " << row;
            EXPECT_EQ(FrameRow(notes, kFirst, rows[row].frame), row);
        } else {
            EXPECT_EQ(item.note, &notes[std::size_t(rows[row].note)]) << "row " << row;
            EXPECT_EQ(NoteRow(notes, kFirst, std::size_t(rows[row].note)), row);
        }
    }
}

TEST(LineNoteRows, WithoutNotesARowIsItsFrame)
{
    const std::deque<CLineNote> none;
    for (std::size_t row = 0; row < 3; ++row) {
        EXPECT_EQ(RowItem(none, 7, row).note, nullptr);
        EXPECT_EQ(RowItem(none, 7, row).frameIndex, 7 + row);
        EXPECT_EQ(FrameRow(none, 7, 7 + row), row);
    }
}

}  // namespace
