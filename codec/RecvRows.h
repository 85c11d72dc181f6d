#pragma once
// Hex-dump rows of the receive view: 16 bytes a row, each row with an address text, a hex
// text and a character text. A batch seldom ends on a row boundary, so the last row is shown
// at once and updated in place by later batches. The view keeps at most kMaxRows rows.
#include <cstdint>
#include <string>

namespace codec {

constexpr int kRowBytes = 16;
constexpr int kMaxRows = 1000;

// Column indices of a view row.
enum RowColumn { kColAddress = 0, kColHex = 1, kColChars = 2 };

// What the row assembly needs of a view; the report list and a plain list both are one.
class IRowView {
public:
    virtual ~IRowView() = default;
    virtual int Count() const = 0;
    virtual void DeleteFirst() = 0;
    // Adds a row at index Count() whose address column is `address`; returns its index.
    virtual int Append(const std::string& address) = 0;
    // Sets column kColHex or kColChars of `row`.
    virtual void SetText(int row, int column, const std::string& text) = 0;
    virtual void MakeVisible(int row) = 0;
};

struct RecvRowState {
    std::uint32_t m_nAddress = 0;   // offset the next new row shows; wraps modulo 2^32
    bool m_bNewRow = true;          // next shown row goes into a new view row
    std::string m_strRowChars;      // character text of the current row
    unsigned char m_rowBytes[256] = {};
    int m_nRowLen = 0;              // bytes in the current row, 0..16
};

// "%08X " of the address.
std::string AddressText(std::uint32_t address);
// " %02X" per byte, then one space per missing byte up to 16.
std::string HexText(const unsigned char* bytes, int count);
// The byte itself, except 00 which shows as '.'.
char RowChar(unsigned char byte);

// Shows the current row: appended when bNewRow (and the address counter advances by 16),
// else written over the view's last row. Drops first rows while the view holds kMaxRows.
// The hex text shows the first m_nRowLen bytes of pBytes, never more than kRowBytes.
void AddRow(RecvRowState& state, IRowView& view, const std::string& strChars,
            const unsigned char* pBytes, bool bNewRow);

// Cuts one batch into rows; the current row, full or not, is shown at the end. A batch of no
// bytes changes nothing.
void AssembleRows(RecvRowState& state, IRowView& view, const unsigned char* batch, int count);

// Empties the view and returns the state to its start values.
void ResetRows(RecvRowState& state, IRowView& view);

}  // namespace codec
