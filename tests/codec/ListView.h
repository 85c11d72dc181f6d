#pragma once
// A plain list of rows standing in for the receive view: each row is its three column texts.
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "codec/RecvRows.h"

namespace codec_test {

class CListView : public codec::IRowView {
public:
    using Row = std::array<std::string, 3>;

    int Count() const override { return static_cast<int>(m_rows.size()); }

    void DeleteFirst() override
    {
        if (m_rows.empty())
            throw std::logic_error("DeleteFirst on an empty view");
        m_rows.erase(m_rows.begin());
    }

    int Append(const std::string& address) override
    {
        m_rows.push_back(Row{address, std::string(), std::string()});
        return Count() - 1;
    }

    // at() throws for a row or column that is not there, so a misuse shows in every test.
    void SetText(int row, int column, const std::string& text) override
    {
        if (column != codec::kColHex && column != codec::kColChars)
            throw std::logic_error("SetText on the address column");
        m_rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column)) = text;
    }

    void MakeVisible(int row) override { m_nVisibleRow = row; }

    std::vector<Row> m_rows;
    int m_nVisibleRow = -1;  // the row last made visible
};

}  // namespace codec_test
