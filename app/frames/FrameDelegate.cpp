#include "app/frames/FrameDelegate.h"

#include <memory>

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

#include "app/cells/CellPaint.h"
#include "app/frames/FrameCells.h"
#include "app/frames/FrameModel.h"

CFrameDelegate::CFrameDelegate(const CFrameModel& model, QObject* pParent)
    : QStyledItemDelegate(pParent), m_model(model)
{
    // Frame numbers start again after a clear: what was kept stands for other frames then.
    connect(&model, &QAbstractItemModel::modelReset, this, [this] { Forget(); });
}

void CFrameDelegate::Forget() const
{
    m_kept.clear();
    m_moving.clear();
}

CKeptCell& CFrameDelegate::Cell(const QModelIndex& index, const QFont& font) const
{
    if (m_cellFont.Change(font))
        Forget();
    const linelog::CFrame* frame = m_model.FrameAt(index.row());
    // A request's pairing and response time change as its reply comes or its time runs out.
    const frames::Column column = frames::kFrameColumns[index.column()].column;
    const bool settled = frame && !m_model.IsOpen(*frame) && column != frames::Column::Pair
                         && column != frames::Column::Response;
    quint64 key = frame ? frame->index * frames::kColumnCount + quint64(index.column()) : 0;
    // A note's count grows while no frame has closed after it: its cells are among the others.
    if (const linelog::CLineNote* note = frame ? nullptr : m_model.NoteAt(index.row()))
        key = kNoteKeys | (note->after * frames::kColumnCount + quint64(index.column()));
    QCache<quint64, CKeptCell>& cache = settled ? m_kept : m_moving;
    CKeptCell* kept = cache.object(key);
    if (settled && kept)
        return *kept;
    const QString shown = index.data(Qt::DisplayRole).toString();
    if (kept && kept->text == shown)
        return *kept;
    auto made = std::make_unique<CKeptCell>(CKeptCell{shown, m_cellFont.Font().LayoutText(shown)});
    kept = made.get();
    cache.insert(key, made.release());
    return *kept;
}

void CFrameDelegate::paint(QPainter* pPainter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const
{
    CKeptCell& cell = Cell(index, option.font);
    const CCellText& text = ShownText(cell, m_cellFont.Font(), option.rect);
    CMarkedBytes marked;
    const QVariant offsets = index.data(CFrameModel::kMarkedBytesRole);
    if (offsets.isValid()) {
        marked.offsets = offsets.value<QList<int>>();
        if (!marked.offsets.isEmpty())
            marked.fCharAdvance = m_cellFont.Font().LayoutText(QStringLiteral("0")).m_fWidth;
    }
    PaintCellText(pPainter, option, index, text, m_cellFont.Font().LineHeight(), marked);
}

bool CFrameDelegate::helpEvent(QHelpEvent* pEvent, QAbstractItemView* pView,
                               const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (pEvent->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(pEvent, pView, option, index);
    const CKeptCell& cell = Cell(index, option.font);
    if (!IsCut(cell, option.rect))
        return QStyledItemDelegate::helpEvent(pEvent, pView, option, index);
    // A cut text shows whole, with what the model says of the cell below it.
    const QString said = index.data(Qt::ToolTipRole).toString();
    QToolTip::showText(pEvent->globalPos(), said.isEmpty() ? cell.text : cell.text + '\n' + said,
                       pView->viewport(), option.rect);
    return true;
}
