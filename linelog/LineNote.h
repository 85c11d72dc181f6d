#pragma once
// A note of the line log between two frames: a fault the driver counted there that no byte can
// carry. An overrun loses bytes in the UART before the driver sees them, so nothing marks them;
// the driver counts the events, not the bytes.
//
// A list of the kept frames with the notes among them, in line order, each note before the
// frame after it; frames numbered 5, 6, 7 and a note after 5 make the rows 5, note, 6, 7.
#include <cstddef>
#include <cstdint>
#include <deque>

namespace linelog {

struct CLineNote {
    std::uint64_t after = 0;  // the index of the frame closed last before it; 0 before the first
    std::uint32_t overruns = 0;
    bool operator==(const CLineNote&) const = default;
};

// What a row of such a list is: a note, or else the frame of that index.
struct CRowItem {
    const CLineNote* note = nullptr;
    std::uint64_t frameIndex = 0;
};

// The list's first frame is numbered `firstIndex`; `notes` are in order, none of them before
// the frame numbered firstIndex - 1.
CRowItem RowItem(const std::deque<CLineNote>& notes, std::uint64_t firstIndex, std::size_t row);
std::size_t NoteRow(const std::deque<CLineNote>& notes, std::uint64_t firstIndex, std::size_t n);
std::size_t FrameRow(const std::deque<CLineNote>& notes, std::uint64_t firstIndex, std::uint64_t index);

}  // namespace linelog
