/*
 * Checks how received bytes become rows of address, hex and character text in a list limited to a
 * fixed number of rows. Most tests feed batches through AssembleRows into a CListView and then
 * compare its rows and the RecvRowState. That state carries the unfinished row and the next
 * address from one batch to the next, so a state and its view belong together and the order of the
 * batches matters. The text helpers, ResetRows and AddRow are also called directly.
 */
#include "codec/RecvRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/codec/ListView.h"

namespace {

using namespace codec;
using codec_test::CListView;
using Bytes = std::vector<unsigned char>;
using Row = CListView::Row;

std::string Spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

Bytes Range(int first, int count)
{
    Bytes bytes;
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<unsigned char>(first + i));
    return bytes;
}

void Feed(RecvRowState& state, CListView& view, const Bytes& batch)
{
    AssembleRows(state, view, batch.data(), static_cast<int>(batch.size()));
}

// The steps build on each other with one state and one view. The first 5 bytes open a row; of the
// next 13, 11 complete it and 2 open the second; the last byte extends that one.
TEST(RecvRows, WorkedExample)
{
    struct Step {
        Bytes m_batch;
        std::vector<Row> m_rows;
        std::uint32_t m_nAddress;
        int m_nRowLen;
    };
    const Row fullRow = {"00000000 ",
                         " 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50",
                         "ABCDEFGHIJKLMNOP"};
    // The address moves on by 16 as soon as a row begins, so it is already 16 after 5 bytes. A
    // short row is padded with one space per missing byte, not three.
    const Step steps[] = {
        {Range(0x41, 5), {{"00000000 ", " 41 42 43 44 45" + Spaces(11), "ABCDE"}}, 16, 5},
        {Range(0x46, 13), {fullRow, {"00000010 ", " 51 52" + Spaces(14), "QR"}}, 32, 2},
        {{0x00}, {fullRow, {"00000010 ", " 51 52 00" + Spaces(13), "QR."}}, 32, 3},
    };
    RecvRowState state;
    CListView view;
    for (const Step& step : steps) {
        Feed(state, view, step.m_batch);
        EXPECT_EQ(view.m_rows, step.m_rows);
        // Every batch scrolls to the row it wrote last.
        EXPECT_EQ(view.m_nVisibleRow, view.Count() - 1);
        EXPECT_EQ(state.m_nAddress, step.m_nAddress);
        EXPECT_FALSE(state.m_bNewRow);
        EXPECT_EQ(state.m_nRowLen, step.m_nRowLen);
    }
}

TEST(RecvRows, RowTexts)
{
    EXPECT_EQ(AddressText(0), "00000000 ");
    EXPECT_EQ(AddressText(0x10), "00000010 ");
    EXPECT_EQ(AddressText(0xABCDEF01u), "ABCDEF01 ");
    EXPECT_EQ(AddressText(0xFFFFFFFFu), "FFFFFFFF ");

    const unsigned char bytes[] = {0x00, 0xFF, 0x0D, 0x9A};
    // Four bytes take 3 characters each and the 12 missing ones a space each, 24 in all; a full
    // row has 48.
    EXPECT_EQ(HexText(bytes, 4), " 00 FF 0D 9A" + Spaces(12));
    EXPECT_EQ(HexText(bytes, 0), Spaces(16));
    const Bytes full(16, 0xFF);
    EXPECT_EQ(HexText(full.data(), 16).size(), 48u);

    // Zero is shown as a dot, as a real dot is, so only the hex column tells the two apart.
    EXPECT_EQ(RowChar(0x00), '.');
    EXPECT_EQ(RowChar(0x0D), '\r');
    EXPECT_EQ(RowChar(0x2E), '.');
    // The cast matters where char is signed: a plain 0xD6 would compare as 214 against a negative
    // value.
    EXPECT_EQ(RowChar(0xD6), static_cast<char>(0xD6));
}

TEST(RecvRows, ControlAndHighBytesGoIntoCharsAsThemselves)
{
    RecvRowState state;
    CListView view;
    Feed(state, view, {'\r', '\n', 0x07, 0xD6, 0xD0, 0x00, 0xFF});
    ASSERT_EQ(view.Count(), 1);
    EXPECT_EQ(view.m_rows[0][kColChars], "\r\n\x07\xD6\xD0.\xFF");
    EXPECT_EQ(view.m_rows[0][kColHex], " 0D 0A 07 D6 D0 00 FF" + Spaces(9));
}

// A batch that ends on a row boundary shows the full row; the next batch writes it once more
// before it starts a new row.
TEST(RecvRows, BatchEndingOnRowBoundaryThenOneByte)
{
    RecvRowState state;
    CListView view;
    Feed(state, view, Range(0x30, 16));
    ASSERT_EQ(view.Count(), 1);
    const Row shown = view.m_rows[0];
    EXPECT_EQ(shown[kColHex].size(), 48u);
    EXPECT_EQ(state.m_nAddress, 16u);
    // The length stays at 16 and no empty row is added; the new row waits for the next byte.
    EXPECT_EQ(state.m_nRowLen, 16);

    // Spoils the shown texts, so that the comparison below passes only if the next batch writes
    // the full row again.
    view.m_rows[0][kColHex] = "stale";
    view.m_rows[0][kColChars] = "stale";
    Feed(state, view, {0x41});
    ASSERT_EQ(view.Count(), 2);
    EXPECT_EQ(view.m_rows[0], shown);
    EXPECT_EQ(view.m_rows[1], (Row{"00000010 ", " 41" + Spaces(15), "A"}));
    EXPECT_EQ(state.m_nAddress, 32u);
}

TEST(RecvRows, ThousandRowWindow)
{
    RecvRowState state;
    CListView view;
    // Exactly fills the list: 1000 rows of 16 bytes, the last at 999 * 16 = 15984, which is 3E70
    // in hex.
    Feed(state, view, Bytes(kMaxRows * kRowBytes, 0x55));
    ASSERT_EQ(view.Count(), kMaxRows);
    EXPECT_EQ(view.m_rows.front()[kColAddress], "00000000 ");
    EXPECT_EQ(view.m_rows.back()[kColAddress], "00003E70 ");

    // The full last row is updated (the first row goes), then a new row is appended.
    Feed(state, view, {0x01});
    ASSERT_EQ(view.Count(), kMaxRows);
    EXPECT_EQ(view.m_rows.front()[kColAddress], "00000010 ");
    // The row that was last before this batch, now second to last and still whole.
    EXPECT_EQ(view.m_rows[kMaxRows - 2][kColChars], std::string(16, 'U'));
    EXPECT_EQ(view.m_rows.back(), (Row{"00003E80 ", " 01" + Spaces(15), "\x01"}));
    EXPECT_EQ(view.m_nVisibleRow, kMaxRows - 1);

    // Extending the last row at the limit deletes a row first and leaves 999.
    Feed(state, view, {0x02});
    ASSERT_EQ(view.Count(), kMaxRows - 1);
    EXPECT_EQ(view.m_rows.front()[kColAddress], "00000020 ");
    EXPECT_EQ(view.m_rows.back(), (Row{"00003E80 ", " 01 02" + Spaces(14), "\x01\x02"}));
    EXPECT_EQ(view.m_nVisibleRow, kMaxRows - 2);
    // Unchanged by the second byte of row 3E80, as the address moves only when a row begins.
    EXPECT_EQ(state.m_nAddress, 0x3E90u);
}

TEST(RecvRows, AddressWrapsModulo2To32)
{
    RecvRowState state;
    // Set directly, since feeding up to this address would take almost 4 GiB. The first row moves
    // it on by 16 to 2^32, which wraps to 0 for the 17th byte's row.
    state.m_nAddress = 0xFFFFFFF0u;
    CListView view;
    Feed(state, view, Range(0, 17));
    ASSERT_EQ(view.Count(), 2);
    EXPECT_EQ(view.m_rows[0][kColAddress], "FFFFFFF0 ");
    EXPECT_EQ(view.m_rows[1][kColAddress], "00000000 ");
    EXPECT_EQ(state.m_nAddress, 16u);
}

TEST(RecvRows, ResetEmptiesViewAndStartsOver)
{
    RecvRowState state;
    CListView view;
    // Leaves a third row with 8 bytes, so the reset has to drop an unfinished row as well.
    Feed(state, view, Range(0, 40));
    ResetRows(state, view);
    EXPECT_EQ(view.Count(), 0);
    EXPECT_EQ(state.m_nAddress, 0u);
    EXPECT_TRUE(state.m_bNewRow);
    EXPECT_EQ(state.m_strRowChars, "");
    EXPECT_EQ(state.m_nRowLen, 0);

    Feed(state, view, {0x41});
    ASSERT_EQ(view.Count(), 1);
    EXPECT_EQ(view.m_rows[0], (Row{"00000000 ", " 41" + Spaces(15), "A"}));
}

TEST(RecvRows, EmptyBatchChangesNothing)
{
    RecvRowState state;
    CListView view;
    // With a count of 0 the pointer may be null, so it must not be read.
    AssembleRows(state, view, nullptr, 0);
    EXPECT_EQ(view.Count(), 0);
    EXPECT_TRUE(state.m_bNewRow);
    EXPECT_EQ(state.m_nAddress, 0u);
}

// However the bytes are cut into batches, the rows end up the same.
TEST(RecvRows, BatchSplitsGiveSameRows)
{
    Bytes data;
    for (int i = 0; i < 500; ++i)
        data.push_back(static_cast<unsigned char>(i * 37 + i / 7));
    // The reference: all 500 bytes in one batch, giving 31 full rows and one of 4 bytes.
    RecvRowState wholeState;
    CListView whole;
    Feed(wholeState, whole, data);

    // Batches shorter than, equal to and longer than a row, and a mixed series that is repeated
    // until the data runs out.
    const std::vector<std::vector<int>> splits = {{1}, {7}, {15}, {16}, {17}, {255}, {3, 29, 16, 1}};
    for (const auto& sizes : splits) {
        RecvRowState state;
        CListView view;
        std::size_t pos = 0;
        for (std::size_t n = 0; pos < data.size(); ++n) {
            // The last batch is cut to what is left: batches of 255 come out as 255 and 245.
            const std::size_t size = std::min<std::size_t>(static_cast<std::size_t>(sizes[n % sizes.size()]),
                                                           data.size() - pos);
            Feed(state, view, Bytes(data.begin() + static_cast<long>(pos),
                                    data.begin() + static_cast<long>(pos + size)));
            pos += size;
        }
        EXPECT_EQ(view.m_rows, whole.m_rows) << "first batch size " << sizes[0];
        EXPECT_EQ(state.m_nAddress, wholeState.m_nAddress);
    }
}

TEST(RecvRows, AddRowShowsCountOfStateOnly)
{
    RecvRowState state;
    state.m_nAddress = 0x20;
    // Two bytes are set, but how many are shown depends on m_nRowLen alone: none at first, then
    // only AA.
    const unsigned char bytes[kRowBytes] = {0xAA, 0xBB};
    CListView view;
    state.m_nRowLen = 0;
    AddRow(state, view, "", bytes, true);
    EXPECT_EQ(view.m_rows.back(), (Row{"00000020 ", Spaces(16), ""}));
    EXPECT_EQ(state.m_nAddress, 0x30u);

    state.m_nRowLen = 1;
    // With false the last row is rewritten in place: it keeps its address text, and the next
    // address stays at 0x30.
    AddRow(state, view, "x", bytes, false);
    ASSERT_EQ(view.Count(), 1);
    EXPECT_EQ(view.m_rows.back(), (Row{"00000020 ", " AA" + Spaces(15), "x"}));
    EXPECT_EQ(state.m_nAddress, 0x30u);
}

}  // namespace
