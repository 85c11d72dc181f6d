#include "framework/ReportList.h"

#include <algorithm>

#include <QEvent>
#include <QFontDatabase>
#include <QHeaderView>
#include <QScrollBar>

#include "framework/CodePage.h"
#include "framework/ReportDelegate.h"
#include "framework/ReportModel.h"

namespace {

// The rows' header, hidden: every row has the list's one row height. Sized from its contents
// it would lay out the numbers of 200 rows whenever rows come or go.
class CRowHeader : public QHeaderView {
public:
    explicit CRowHeader(QWidget* pParent) : QHeaderView(Qt::Vertical, pParent) {}

protected:
    QSize sectionSizeFromContents(int) const override { return {0, defaultSectionSize()}; }
};

}  // namespace

CListCtrl::CListCtrl(QWidget* pParent) : QTableView(pParent), m_pModel(new CReportModel(this))
{
    setModel(m_pModel);
    setItemDelegate(new CReportDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalHeader(new CRowHeader(this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    UpdateRowHeight();
}

QHeaderView* CListCtrl::header() const
{
    return horizontalHeader();
}

void CListCtrl::changeEvent(QEvent* pEvent)
{
    QTableView::changeEvent(pEvent);
    if (pEvent->type() == QEvent::FontChange || pEvent->type() == QEvent::StyleChange)
        UpdateRowHeight();
}

void CListCtrl::UpdateRowHeight()
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("Xg");
    int nHeight = 0;
    for (const QFont& font : {font(), FixedPitchFont()}) {
        option.font = font;
        option.fontMetrics = QFontMetrics(font);
        nHeight = std::max(nHeight, style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height());
        if (m_fixedPitch.empty())
            break;
    }
    verticalHeader()->setDefaultSectionSize(nHeight);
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

bool CListCtrl::DeleteItems(int nFirst, int nCount)
{
    return m_pModel->RemoveRows(nFirst, nCount);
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
    UpdateRowHeight();
}
