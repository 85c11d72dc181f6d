/*
 * Holds column headings as code-page strings and converts them to Unicode when the header view
 * asks for them. Columns are added through InsertColumn, which tells attached views of the change.
 */
#include "framework/HeadingModel.h"

#include <algorithm>

#include "framework/CodePage.h"

int CHeadingModel::rowCount(const QModelIndex&) const
{
    return 0;
}

int CHeadingModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headings.size());
}

QVariant CHeadingModel::data(const QModelIndex&, int) const
{
    return {};
}

QVariant CHeadingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return FromCodePage(m_headings[std::size_t(section)]);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

int CHeadingModel::InsertColumn(int nCol, const std::string& heading)
{
    if (nCol < 0)
        return -1;
    // An index past the end appends: with 3 columns, 10 becomes 3.
    nCol = std::min(nCol, columnCount());
    // The model must announce the insertion before the vector changes and close it afterwards, or
    // attached views keep a stale column count.
    beginInsertColumns({}, nCol, nCol);
    m_headings.insert(m_headings.begin() + nCol, heading);
    endInsertColumns();
    return nCol;
}
