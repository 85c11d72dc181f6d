#pragma once
// The receive view's rows as texts, so that a test can tell whether a fault changed any of them.
#include <array>
#include <string>
#include <vector>

#include "codec/RecvRows.h"
#include "framework/ReportList.h"

using ViewRow = std::array<std::string, 3>;

inline std::vector<ViewRow> ViewRows(const CListCtrl& list)
{
    std::vector<ViewRow> rows;
    for (int nRow = 0; nRow < list.GetItemCount(); ++nRow) {
        rows.push_back({list.GetItemText(nRow, codec::kColAddress), list.GetItemText(nRow, codec::kColHex),
                        list.GetItemText(nRow, codec::kColChars)});
    }
    return rows;
}
