#pragma once
// The column headings of a report list, as the model its header view shows. It has no rows:
// the list keeps and paints its rows itself.
#include <string>
#include <vector>

#include <QAbstractTableModel>

class CHeadingModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Code-page text; returns the column's index, -1 on failure.
    int InsertColumn(int nCol, const std::string& heading);

private:
    std::vector<std::string> m_headings;
};
