#pragma once
// A list of rows held in a deque, so dropping the oldest row costs as little as the report
// list's own model: the figures of the row assembly are then the codec's.
#include <array>
#include <deque>
#include <string>

#include "codec/RecvRows.h"

namespace bench {

class CDequeView : public codec::IRowView {
public:
    int Count() const override { return static_cast<int>(m_rows.size()); }
    void DeleteFirst() override { m_rows.pop_front(); }
    int Append(const std::string& address) override
    {
        m_rows.push_back({address, std::string(), std::string()});
        return Count() - 1;
    }
    void SetText(int row, int column, const std::string& text) override
    {
        m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
    }
    void MakeVisible(int row) override { m_nVisibleRow = row; }

private:
    std::deque<std::array<std::string, 3>> m_rows;
    int m_nVisibleRow = -1;
};

}  // namespace bench
