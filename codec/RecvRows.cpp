#include "codec/RecvRows.h"

#include <algorithm>

#include "codec/HexDigits.h"

namespace codec {

std::string AddressText(std::uint32_t address)
{
    std::string text;
    text.reserve(9);
    for (int shift = 24; shift >= 0; shift -= 8)
        AppendHexByte(text, static_cast<unsigned char>(address >> shift));
    text += ' ';
    return text;
}

std::string HexText(const unsigned char* bytes, int count)
{
    std::string text;
    text.reserve(3 * kRowBytes);
    for (int i = 0; i < count; ++i) {
        text += ' ';
        AppendHexByte(text, bytes[i]);
    }
    // One space per missing byte, not three: a short row's hex text is narrower than a full one.
    if (count < kRowBytes)
        text.append(static_cast<std::size_t>(kRowBytes - std::max(count, 0)), ' ');
    return text;
}

char RowChar(unsigned char byte) { return byte == 0 ? '.' : static_cast<char>(byte); }

void AddRow(RecvRowState& state, IRowView& view, const std::string& strChars,
            const unsigned char* pBytes, bool bNewRow)
{
    const std::string address = AddressText(state.m_nAddress);
    if (bNewRow)
        state.m_nAddress += kRowBytes;
    const std::string hex = HexText(pBytes, std::clamp(state.m_nRowLen, 0, kRowBytes));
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
