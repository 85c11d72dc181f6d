#include "framework/ReportList.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QScrollBar>

#include "framework/CodePage.h"
#include "framework/ReportDelegate.h"
#include "framework/ReportModel.h"

CListCtrl::CListCtrl(QWidget* pParent) : QTreeView(pParent), m_pModel(new CReportModel(this))
{
    setModel(m_pModel);
    setItemDelegate(new CReportDelegate(this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

int CListCtrl::InsertColumn(int nCol, const std::string& heading, int nWidth)
{
    const int index = m_pModel->InsertColumn(nCol, heading);
    if (index >= 0)
        header()->resizeSection(index, nWidth);
    return index;
}

int CListCtrl::GetItemCount() const
{
    return m_pModel->rowCount();
}

bool CListCtrl::DeleteItem(int nItem)
{
    return m_pModel->RemoveRow(nItem);
}

bool CListCtrl::DeleteAllItems()
{
    m_pModel->RemoveAllRows();
    return true;
}

int CListCtrl::InsertItem(int nItem, const std::string& text)
{
    return m_pModel->InsertRow(nItem, text);
}

bool CListCtrl::SetItemText(int nItem, int nSubItem, const std::string& text)
{
    return m_pModel->SetCell(nItem, nSubItem, text);
}

std::string CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    return m_pModel->Cell(nItem, nSubItem);
}

bool CListCtrl::EnsureVisible(int nItem, bool bPartialOK)
{
    if (nItem < 0 || nItem >= GetItemCount())
        return false;
    const QModelIndex item = m_pModel->index(nItem, 0);
    const QRect rect = visualRect(item);
    const QRect view = viewport()->rect();
    const bool bInView = bPartialOK ? (rect.bottom() >= view.top() && rect.top() <= view.bottom())
                                    : (rect.top() >= view.top() && rect.bottom() <= view.bottom());
    if (bInView)
        return true;
    // Only the rows scroll; the columns stay where the user put them.
    const int nColumnsAt = horizontalScrollBar()->value();
    scrollTo(item, QAbstractItemView::EnsureVisible);
    horizontalScrollBar()->setValue(nColumnsAt);
    return true;
}

int CListCtrl::GetStringWidth(const std::string& text) const
{
    return fontMetrics().horizontalAdvance(FromCodePage(text));
}

int CListCtrl::GetStringWidth(const std::string& text, int nCol) const
{
    if (!m_fixedPitch.count(nCol))
        return GetStringWidth(text);
    return QFontMetrics(FixedPitchFont()).horizontalAdvance(FromCodePage(text));
}

QFont CListCtrl::FixedPitchFont() const
{
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (font().pixelSize() > 0)
        fixed.setPixelSize(font().pixelSize());
    else
        fixed.setPointSizeF(font().pointSizeF());
    return fixed;
}

void CListCtrl::SetFixedPitchColumns(std::initializer_list<int> columns)
{
    m_fixedPitch = std::set<int>(columns);
    m_pModel->SetFixedPitch(m_fixedPitch, FixedPitchFont());
}
