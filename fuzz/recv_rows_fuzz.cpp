// Row assembly fed any sequence of batches. The first four bytes set the start address; then
// come batch sizes of 1 to 1024 and resets (see NextCommand), each batch's bytes taken from the
// input cyclically, up to kMaxFed bytes in all. After every batch the view holds at most 1000
// rows, and its first and last rows show exactly the bytes fed since the reset; at the end every
// row is compared.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "codec/RecvRows.h"
#include "fuzz/FuzzRequire.h"
#include "tests/codec/ListView.h"

namespace {

using codec_test::CListView;

// Enough to pass the 1000-row window by a full batch of rows; more only slows each run down.
constexpr std::size_t kMaxFed = (codec::kMaxRows + 64) * codec::kRowBytes;

// The bytes fed since the last reset, and the address the first of them got.
struct Fed {
    std::uint32_t m_nStart = 0;
    std::vector<unsigned char> m_bytes;
    std::size_t RowCount() const { return (m_bytes.size() + 15) / 16; }
};

constexpr char kDigits[] = "0123456789ABCDEF";

// Builds the texts of row `index` anew from the bytes fed, writing each character in place.
CListView::Row ExpectedRow(const Fed& fed, std::size_t index)
{
    std::uint32_t address = fed.m_nStart + 16u * static_cast<std::uint32_t>(index);
    const std::size_t first = index * 16;
    const std::size_t count = std::min<std::size_t>(16, fed.m_bytes.size() - first);
    CListView::Row row{std::string(9, ' '), std::string(2 * count + 16, ' '),
                       std::string(count, '.')};
    for (int i = 7; i >= 0; --i, address >>= 4)
        row[codec::kColAddress][static_cast<std::size_t>(i)] = kDigits[address & 0xF];
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char byte = fed.m_bytes[first + i];
        row[codec::kColHex][3 * i + 1] = kDigits[byte >> 4];
        row[codec::kColHex][3 * i + 2] = kDigits[byte & 0xF];
        if (byte != 0)
            row[codec::kColChars][i] = static_cast<char>(byte);
    }
    return row;
}

void CheckRow(const CListView& view, const Fed& fed, int viewRow)
{
    const std::size_t index = fed.RowCount() - static_cast<std::size_t>(view.Count()) +
                              static_cast<std::size_t>(viewRow);
    Require(view.m_rows[static_cast<std::size_t>(viewRow)] == ExpectedRow(fed, index));
}

void CheckView(const codec::RecvRowState& state, const CListView& view, const Fed& fed, bool bAll)
{
    const std::size_t rows = fed.RowCount();
    Require(view.Count() <= codec::kMaxRows);
    Require(rows >= codec::kMaxRows ? view.Count() >= codec::kMaxRows - 1
                                    : view.Count() == static_cast<int>(rows));
    Require(state.m_nAddress == fed.m_nStart + 16u * static_cast<std::uint32_t>(rows));
    Require(state.m_nRowLen == static_cast<int>(fed.m_bytes.size() - 16 * (rows - 1)));
    Require(!state.m_bNewRow && view.m_nVisibleRow == view.Count() - 1);
    for (int row = 0; row < view.Count(); ++row)
        if (bAll || row == 0 || row >= view.Count() - 2)
            CheckRow(view, fed, row);
}

// The next batch size (1 to 1024) or 0 for a reset, from one or two input bytes: small sizes
// take one byte, so that most runs play with row boundaries rather than volume.
std::size_t NextCommand(const std::uint8_t* data, std::size_t size, std::size_t& i)
{
    const std::uint8_t first = data[i++];
    if (first == 0xFF)
        return 0;
    if (first < 0xF0 || i >= size)
        return 1 + (first & 0x3Fu);
    const std::size_t code = static_cast<std::size_t>(first & 0x0F) << 8 | data[i++];
    return 1 + code % 1024;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 5)
        return 0;
    codec::RecvRowState state;
    state.m_nAddress = static_cast<std::uint32_t>(data[0] << 24 | data[1] << 16 | data[2] << 8 | data[3]);
    Fed fed{state.m_nAddress, {}};
    CListView view;
    std::vector<unsigned char> batch;
    std::size_t source = 0;
    std::size_t total = 0;
    for (std::size_t i = 4; i < size && total < kMaxFed;) {
        const std::size_t batchSize = NextCommand(data, size, i);
        if (batchSize == 0) {
            codec::ResetRows(state, view);
            Require(view.Count() == 0 && state.m_nAddress == 0 && state.m_bNewRow);
            fed = Fed{};
            continue;
        }
        batch.resize(batchSize);
        for (unsigned char& byte : batch)
            byte = data[source++ % size];
        codec::AssembleRows(state, view, batch.data(), static_cast<int>(batch.size()));
        fed.m_bytes.insert(fed.m_bytes.end(), batch.begin(), batch.end());
        total += batch.size();
        CheckView(state, view, fed, false);
    }
    if (!fed.m_bytes.empty())
        CheckView(state, view, fed, true);
    return 0;
}
