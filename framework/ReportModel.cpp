/*
 * Serves a table of byte strings to item views and decodes it only when a view asks. Each row is
 * kept as long as the list of headings, so data can index a valid cell without checking its range.
 * Structural changes are bracketed by the begin and end calls and cell changes are followed by
 * dataChanged, which attached views rely on to stay in step. Arguments the table cannot use are
 * turned down before it is touched.
 */
#include "framework/ReportModel.h"

#include "framework/CodePage.h"

namespace {

// A report row is one line on screen: control characters (a received CR LF, a tab, a bell)
// show as '.', as hex dumps show them. The cell itself keeps the bytes.
QString OneLine(QString text)
{
    // Characters are replaced one for one after decoding, so a text A, CR, LF, B shows as "A..B".
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('.');
    }
    return text;
}

}  // namespace

int CReportModel::rowCount(const QModelIndex& parent) const
{
    // In Qt's tree-shaped interface a valid parent would be a cell, and cells of a flat table have
    // no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CReportModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headings.size());
}

QVariant CReportModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return OneLine(FromCodePage(m_rows[std::size_t(index.row())][std::size_t(index.column())]));
    case Qt::FontRole:
        // An empty variant lets the view use its own font for the other columns.
        return m_fixedPitch.count(index.column()) ? QVariant(m_fixedFont) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant CReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return FromCodePage(m_headings[std::size_t(section)]);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

int CReportModel::InsertColumn(int nCol, const std::string& heading)
{
    if (nCol < 0)
        return -1;
    // A position past the end appends. The clamp comes before beginInsertColumns, which must be
    // told the final place.
    nCol = std::min(nCol, columnCount());
    beginInsertColumns({}, nCol, nCol);
    m_headings.insert(m_headings.begin() + nCol, heading);
    // Rows are widened before endInsertColumns, since views may read the new column as soon as
    // that call announces it.
    for (auto& row : m_rows)
        row.insert(row.begin() + nCol, std::string());
    endInsertColumns();
    return nCol;
}

int CReportModel::InsertRow(int nRow, const std::string& text)
{
    // The text needs a column 0 to go into. This also means that a table with rows has at least
    // one column.
    if (nRow < 0 || m_headings.empty())
        return -1;
    nRow = std::min(nRow, rowCount());
    beginInsertRows({}, nRow, nRow);
    std::vector<std::string> row(m_headings.size());
    row[0] = text;
    m_rows.insert(m_rows.begin() + nRow, std::move(row));
    endInsertRows();
    return nRow;
}

bool CReportModel::RemoveRow(int nRow)
{
    return RemoveRows(nRow, 1);
}

bool CReportModel::RemoveRows(int nFirst, int nCount)
{
    if (nFirst < 0 || nCount < 1 || nCount > rowCount() - nFirst)
        return false;
    // The last row is inclusive here but exclusive in the erase: 3 rows from row 4 on are
    // announced as 4 to 6 and erased up to 7.
    beginRemoveRows({}, nFirst, nFirst + nCount - 1);
    m_rows.erase(m_rows.begin() + nFirst, m_rows.begin() + nFirst + nCount);
    endRemoveRows();
    return true;
}

void CReportModel::RemoveAllRows()
{
    // A reset makes views drop their selection and persistent indexes, where removing single rows
    // would adjust them.
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

bool CReportModel::SetCell(int nRow, int nCol, const std::string& text)
{
    if (nRow < 0 || nRow >= rowCount() || nCol < 0 || nCol >= columnCount())
        return false;
    m_rows[std::size_t(nRow)][std::size_t(nCol)] = text;
    const QModelIndex cell = index(nRow, nCol);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
    return true;
}

std::string CReportModel::Cell(int nRow, int nCol) const
{
    // A cell that does not exist reads the same as an empty one.
    if (nRow < 0 || nRow >= rowCount() || nCol < 0 || nCol >= columnCount())
        return {};
    return m_rows[std::size_t(nRow)][std::size_t(nCol)];
}

void CReportModel::SetFixedPitch(std::set<int> columns, const QFont& font)
{
    m_fixedPitch = std::move(columns);
    m_fixedFont = font;
    // Without rows there is no first or last cell to name, and the new font is picked up when rows
    // arrive.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::FontRole});
}
