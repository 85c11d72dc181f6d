// The report list's rows and columns: what callers put in and read back.
#include "framework/ReportList.h"

#include <algorithm>

#include <QHeaderView>
#include <QScrollBar>

#include "framework/HeadingModel.h"

CListCtrl::CListCtrl(QWidget* pParent)
    : QAbstractScrollArea(pParent), m_pHeadings(new CHeadingModel(this)), m_pHeader(new QHeaderView(Qt::Horizontal, this))
{
    m_pHeader->setModel(m_pHeadings);
    m_pHeader->setStretchLastSection(false);
    m_pHeader->setSectionsMovable(false);
    m_pHeader->setHighlightSections(false);
    m_pHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pHeader->setFocusPolicy(Qt::NoFocus);
    connect(m_pHeader, &QHeaderView::sectionResized, this, [this] {
        UpdateScrollBars();
        viewport()->update();
    });
    connect(m_pHeader, &QHeaderView::geometriesChanged, this, &CListCtrl::PlaceHeader);
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(1);
    UpdateFonts();
    PlaceHeader();
}

CListCtrl::~CListCtrl()
{
    // The header lives on until the widget base closes the window, and resizing or hiding it
    // then must not call into this half-destroyed list.
    disconnect(m_pHeader, nullptr, this, nullptr);
}

// Guards the indexing into m_rows and m_cells. Checking the column against the headings is enough
// because each row holds one cell per heading, which InsertColumn and InsertItem keep up.
bool CListCtrl::IsCell(int nItem, int nSubItem) const
{
    return nItem >= 0 && nItem < GetItemCount() && nSubItem >= 0 && nSubItem < m_pHeadings->columnCount();
}

// Existing rows get an empty cell at the index the heading model returned, which need not be the
// one asked for. Their layouts are stored by column position, so they are dropped rather than
// shifted.
int CListCtrl::InsertColumn(int nCol, const std::string& heading, int nWidth)
{
    const int index = m_pHeadings->InsertColumn(nCol, heading);
    if (index < 0)
        return index;
    for (CRow& row : m_rows) {
        row.m_cells.insert(row.m_cells.begin() + index, std::string());
        row.m_shown.clear();
    }
    m_pHeader->resizeSection(index, nWidth);
    PlaceHeader();
    UpdateScrollBars();
    viewport()->update();
    return index;
}

int CListCtrl::GetItemCount() const
{
    return int(m_rows.size());
}

bool CListCtrl::DeleteItem(int nItem)
{
    return DeleteItems(nItem, 1);
}

// The selection follows its row: when rows 2 to 4 go, a selected row 7 becomes 4, a selected row 3
// becomes -1 and a selected row 1 stays.
bool CListCtrl::DeleteItems(int nFirst, int nCount)
{
    // Subtracting instead of adding nFirst and nCount keeps large arguments from overflowing. With
    // 10 rows, 3 rows from row 8 on fail as 3 > 2, and nothing is deleted.
    if (nFirst < 0 || nCount < 1 || nCount > GetItemCount() - nFirst)
        return false;
    m_rows.erase(m_rows.begin() + nFirst, m_rows.begin() + nFirst + nCount);
    // The selection stays on its row while that row exists.
    if (m_nSelected >= nFirst + nCount)
        m_nSelected -= nCount;
    else if (m_nSelected >= nFirst)
        m_nSelected = -1;
    RowsChanged();
    return true;
}

int CListCtrl::InsertItem(int nItem, const std::string& text)
{
    const int nColumns = m_pHeadings->columnCount();
    // The text goes into cell 0, so a list without columns cannot take a row.
    if (nItem < 0 || nColumns == 0)
        return -1;
    nItem = std::min(nItem, GetItemCount());
    CRow row;
    row.m_cells.resize(std::size_t(nColumns));
    row.m_cells[0] = text;
    m_rows.insert(m_rows.begin() + nItem, std::move(row));
    // A row put in at or above the selected one pushes it down by one, and the index moves along.
    if (m_nSelected >= nItem)
        ++m_nSelected;
    RowsChanged();
    return nItem;
}

bool CListCtrl::SetItemText(int nItem, int nSubItem, const std::string& text)
{
    if (!IsCell(nItem, nSubItem))
        return false;
    CRow& row = m_rows[std::size_t(nItem)];
    row.m_cells[std::size_t(nSubItem)] = text;
    // The layouts are missing until the row is first painted, so there may be nothing to drop.
    // Only the changed cell is laid out again.
    if (std::size_t(nSubItem) < row.m_shown.size())
        row.m_shown[std::size_t(nSubItem)].reset();
    RepaintRows();
    return true;
}

std::string CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    if (!IsCell(nItem, nSubItem))
        return {};
    return m_rows[std::size_t(nItem)].m_cells[std::size_t(nSubItem)];
}

// Does not scroll, and asks for its repaint at once even within a batch.
bool CListCtrl::SelectItem(int nItem)
{
    if (nItem < -1 || nItem >= GetItemCount())
        return false;
    m_nSelected = nItem;
    viewport()->update();
    return true;
}

int CListCtrl::GetStringWidth(const std::string& text) const
{
    // No column has the index -1, so ColumnFont answers with the list's own font.
    return GetStringWidth(text, -1);
}

int CListCtrl::GetStringWidth(const std::string& text, int nCol) const
{
    // Measures the text as it is displayed, not its raw bytes. PaintCell also keeps a margin free
    // on either side, which this width leaves out.
    return QFontMetrics(ColumnFont(nCol).Font()).horizontalAdvance(CellDisplayText(text));
}

void CListCtrl::SetFixedPitchColumns(std::initializer_list<int> columns)
{
    // Replaces the earlier set. The fonts are then redone because existing layouts may hold glyphs
    // of the wrong font and the row height depends on whether the set is empty.
    m_fixedPitch = std::set<int>(columns);
    UpdateFonts();
}

QFont CListCtrl::GetColumnFont(int nCol) const
{
    return ColumnFont(nCol).Font();
}

const CCellFont& CListCtrl::ColumnFont(int nCol) const
{
    return m_fixedPitch.count(nCol) ? m_fixedFont : m_listFont;
}
