#pragma once
// The report-style list view: columns with headings and widths, rows of cell texts in the
// system's code page. Cells keep the exact bytes they were given; only the display decodes.
// A table with one fixed height for every row: adding or dropping a row then lays out
// nothing, which a receive view under a fast stream does dozens of times per tick.
#include <initializer_list>
#include <set>
#include <string>

#include <QTableView>

class CReportModel;
class QHeaderView;

class CListCtrl : public QTableView {
    Q_OBJECT
public:
    explicit CListCtrl(QWidget* pParent = nullptr);

    // Left-aligned; returns the column's index, -1 on failure.
    int InsertColumn(int nCol, const std::string& heading, int nWidth);
    int GetItemCount() const;
    bool DeleteItem(int nItem);
    // `nCount` rows from `nFirst` on, in one change: the views then update once, not per row.
    bool DeleteItems(int nFirst, int nCount);
    bool DeleteAllItems();
    // A row with `text` in column 0, at `nItem` or at the end; its index, -1 on failure.
    int InsertItem(int nItem, const std::string& text);
    bool SetItemText(int nItem, int nSubItem, const std::string& text);
    std::string GetItemText(int nItem, int nSubItem) const;
    // Scrolls vertically until the row is in view; with `bPartialOK` a partly visible row
    // counts as in view.
    bool EnsureVisible(int nItem, bool bPartialOK);
    // Pixels, in the list's font; with a column, in that column's font.
    int GetStringWidth(const std::string& text) const;
    int GetStringWidth(const std::string& text, int nCol) const;
    // These columns show in the system's fixed-pitch font, at the list's size, so rows align.
    void SetFixedPitchColumns(std::initializer_list<int> columns);
    // The column headings.
    QHeaderView* header() const;

protected:
    void changeEvent(QEvent* pEvent) override;

private:
    QFont FixedPitchFont() const;
    // The height of a row: one line of text in the tallest of the fonts the columns use.
    void UpdateRowHeight();

    CReportModel* m_pModel = nullptr;
    std::set<int> m_fixedPitch;
};
