/*
 * Cuts received batches into rows and keeps the view's last row in step with the row being filled.
 * AssembleRows collects bytes in the state and passes each finished row, and at the end of a batch
 * the current one, to AddRow, which formats and places it. The flag m_bNewRow lives on between
 * batches: it tells whether the current row still needs a view row or already has one to
 * overwrite.
 */
#include "codec/RecvRows.h"

#include <algorithm>

#include "codec/HexDigits.h"

namespace codec {

std::string AddressText(std::uint32_t address)
{
    std::string text(9, ' ');
    // Digits are set from the right, lowest nibble first; the ninth character stays a space.
    for (int i = 7; i >= 0; --i, address >>= 4)
        text[static_cast<std::size_t>(i)] = kHexDigits[address & 0xF];
    return text;
}

std::string HexText(const unsigned char* bytes, int count)
{
    const auto n = static_cast<std::size_t>(std::max(count, 0));
    // One space per missing byte, not three: a short row's hex text is narrower than a full one.
    const std::size_t fill = n < kRowBytes ? kRowBytes - n : 0;
    // A row of 3 bytes gives 3 * 3 + 13 = 22 characters, a full one 48.
    std::string text(3 * n + fill, ' ');
    for (std::size_t i = 0; i < n; ++i) {
        text[3 * i + 1] = kHexDigits[bytes[i] >> 4];
        text[3 * i + 2] = kHexDigits[bytes[i] & 0x0F];
    }
    return text;
}

char RowChar(unsigned char byte) { return byte == 0 ? '.' : static_cast<char>(byte); }

void AddRow(RecvRowState& state, IRowView& view, const std::string& strChars,
            const unsigned char* pBytes, bool bNewRow)
{
    const std::string address = AddressText(state.m_nAddress);
    // The counter moves on only after its text is taken, so the first row shows 0.
    if (bNewRow)
        state.m_nAddress += kRowBytes;
    const std::string hex = HexText(pBytes, std::clamp(state.m_nRowLen, 0, kRowBytes));
    // Deleting shifts the row indices, so it has to come before the last row's index is taken
    // below.
    while (view.Count() >= kMaxRows)
        view.DeleteFirst();
    const int row = bNewRow ? view.Append(address) : view.Count() - 1;
    view.SetText(row, kColHex, hex);
    view.SetText(row, kColChars, strChars);
    view.MakeVisible(row);
}

void AssembleRows(RecvRowState& state, IRowView& view, const unsigned char* batch, int count)
{
    if (count <= 0)
        return;
    for (int i = 0; i < count; ++i) {
        // A full row is written out only now that a byte follows it.
        if (state.m_nRowLen >= kRowBytes) {
            AddRow(state, view, state.m_strRowChars, state.m_rowBytes, state.m_bNewRow);
            state.m_strRowChars.clear();
            state.m_nRowLen = 0;
            state.m_bNewRow = true;
        }
        state.m_strRowChars += RowChar(batch[i]);
        state.m_rowBytes[state.m_nRowLen++] = batch[i];
    }
    // A batch of 20 bytes shows 16 in one row and 4 in the next; the following batch then fills
    // that second row in place.
    AddRow(state, view, state.m_strRowChars, state.m_rowBytes, state.m_bNewRow);
    state.m_bNewRow = false;
}

void ResetRows(RecvRowState& state, IRowView& view)
{
    state = RecvRowState{};
    while (view.Count() > 0)
        view.DeleteFirst();
}

}  // namespace codec
