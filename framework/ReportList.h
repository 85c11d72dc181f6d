#pragma once
// The report-style list view: columns with headings and widths, rows of cell texts in the
// system's code page. Cells keep the exact bytes they were given; only the display decodes.
// The list keeps its rows in a deque and paints the visible ones itself, each cell's glyphs
// laid out once: a receive view under a fast stream adds and drops dozens of rows per tick,
// which an item view's model and layout machinery made cost more than the line itself.
#include <chrono>
#include <deque>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QPointer>

#include "framework/CellText.h"

class CHeadingModel;
class QHeaderView;

class CListCtrl : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CListCtrl(QWidget* pParent = nullptr);
    ~CListCtrl() override;

    // Left-aligned; returns the column's index, -1 on failure.
    int InsertColumn(int nCol, const std::string& heading, int nWidth);
    int GetItemCount() const;
    bool DeleteItem(int nItem);
    // `nCount` rows from `nFirst` on.
    bool DeleteItems(int nFirst, int nCount);
    // A row with `text` in column 0, at `nItem` or at the end; its index, -1 on failure.
    int InsertItem(int nItem, const std::string& text);
    bool SetItemText(int nItem, int nSubItem, const std::string& text);
    std::string GetItemText(int nItem, int nSubItem) const;
    // Scrolls vertically until the row is in view; with `bPartialOK` a partly visible row
    // counts as in view. Within a batch the scroll waits for its end.
    bool EnsureVisible(int nItem, bool bPartialOK);
    // Changes come in batches, a receive tick's rows: between BeginBatch and EndBatch a change
    // only notes what it needs, and EndBatch does it once (the scroll bars, the scroll to the row
    // EnsureVisible asked for last, one repaint). Outside a batch each change is done at once.
    // A batch begun with a hold (more batches follow at once, fetching a backlog) leaves the rows,
    // and the widget given to DrawWith, undrawn until a batch begins without one, ReleaseHold,
    // or the hold has lasted `hold`: a fast stream is then drawn as often as a slow one.
    void BeginBatch(std::chrono::milliseconds hold = std::chrono::milliseconds::zero());
    void EndBatch();
    void ReleaseHold();
    // A widget drawn at the same moments as the rows, such as a count of what they show.
    void DrawWith(QWidget* pWidget) { m_pDrawnWith = pWidget; }
    // The first row in view, and how many rows the view shows entirely.
    int GetTopIndex() const;
    int GetCountPerPage() const;
    // A cell's rectangle in the viewport; empty for a row or column that does not exist.
    QRect GetSubItemRect(int nItem, int nSubItem) const;
    // The selected row, -1 for none. Selecting -1 clears the selection.
    int GetSelectedItem() const { return m_nSelected; }
    bool SelectItem(int nItem);
    // Pixels, in the list's font; with a column, in that column's font.
    int GetStringWidth(const std::string& text) const;
    int GetStringWidth(const std::string& text, int nCol) const;
    // These columns show in the system's fixed-pitch font, at the list's size, so rows align.
    void SetFixedPitchColumns(std::initializer_list<int> columns);
    QFont GetColumnFont(int nCol) const;
    // The column headings.
    QHeaderView* header() const { return m_pHeader; }

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    bool viewportEvent(QEvent* pEvent) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

private:
    struct CRow {
        std::vector<std::string> m_cells;  // one per column
        // Each cell's glyphs, laid out when it is first painted.
        mutable std::vector<std::optional<CCellText>> m_shown;
    };

    bool IsCell(int nItem, int nSubItem) const;
    const CCellFont& ColumnFont(int nCol) const;
    void PaintRow(QPainter& painter, int nItem, int nTop, const QRect& dirty) const;
    void PaintCell(QPainter& painter, const CRow& row, int nCol, const QRect& cell) const;
    const CCellText& Shown(const CRow& row, int nCol) const;
    // The fonts, the row height and every laid-out cell, after a change of font or style.
    void UpdateFonts();
    void UpdateScrollBars();
    // After rows came or went: the scroll bars and a repaint, in a batch once it ends.
    void RowsChanged();
    void RepaintRows();
    void SetDrawing(bool bDraw);
    void PlaceHeader();
    void MoveSelection(int nItem);
    // Ctrl+C: the selected row as it shows, its cells separated by tabs.
    void CopySelectedRow() const;

    CHeadingModel* m_pHeadings = nullptr;
    QHeaderView* m_pHeader = nullptr;
    std::deque<CRow> m_rows;
    std::set<int> m_fixedPitch;
    CCellFont m_listFont;
    CCellFont m_fixedFont;
    int m_nRowHeight = 1;
    int m_nTextMargin = 0;
    int m_nSelected = -1;
    bool m_bInBatch = false;
    bool m_bScrollBarsDue = false;  // in a batch, what its end does
    bool m_bRepaintDue = false;
    int m_nScrollDue = -1;
    bool m_bScrollDuePartialOK = false;
    QElapsedTimer m_holdClock;  // valid while drawing is held
    QPointer<QWidget> m_pDrawnWith;
};
