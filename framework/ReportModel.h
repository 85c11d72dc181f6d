#pragma once
// The rows of a report list: cells of code-page bytes, kept exactly as they were set and
// decoded only for display. A deque, since the receive view adds at the end and drops the
// oldest row at the front.
#include <deque>
#include <set>
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QFont>

class CReportModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    int InsertColumn(int nCol, const std::string& heading);
    int InsertRow(int nRow, const std::string& text);
    bool RemoveRow(int nRow);
    bool RemoveRows(int nFirst, int nCount);
    void RemoveAllRows();
    bool SetCell(int nRow, int nCol, const std::string& text);
    std::string Cell(int nRow, int nCol) const;
    void SetFixedPitch(std::set<int> columns, const QFont& font);

private:
    std::vector<std::string> m_headings;
    std::deque<std::vector<std::string>> m_rows;  // each row has one cell per column
    std::set<int> m_fixedPitch;
    QFont m_fixedFont;
};
