#include "app/frames/FrameDelegate.h"

#include <cmath>
#include <memory>

#include <QPainter>

#include "app/frames/FrameCells.h"
#include "app/frames/FrameModel.h"

namespace {

constexpr int kTextMargin = 3;  // pixels between a cell's edge and its text

}  // namespace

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

const CCellFont& CFrameDelegate::CellFont(const QFont& font) const
{
    if (!m_cellFont || font != m_shownFont) {
        m_cellFont = CCellFont::Placing(font);
        m_shownFont = font;
        Forget();
    }
    return *m_cellFont;
}

const CCellText& CFrameDelegate::CellText(const QModelIndex& index, const QFont& font) const
{
    const CCellFont& cellFont = CellFont(font);
    const linelog::Frame* frame = m_model.FrameAt(index.row());
    // A request's pairing and response time change as its reply comes or its time runs out.
    const frames::Column column = frames::kFrameColumns[index.column()].column;
    const bool settled = frame && !m_model.IsOpen(*frame) && column != frames::Column::Pair
                         && column != frames::Column::Response;
    const quint64 key = frame ? frame->index * frames::kColumnCount + quint64(index.column()) : 0;
    QCache<quint64, Kept>& cache = settled ? m_kept : m_moving;
    const Kept* kept = cache.object(key);
    if (settled && kept)
        return kept->laidOut;
    const QString shown = index.data(Qt::DisplayRole).toString();
    if (kept && kept->text == shown)
        return kept->laidOut;
    auto made = std::make_unique<Kept>(Kept{shown, cellFont.LayoutText(shown)});
    kept = made.get();
    cache.insert(key, made.release());
    return kept->laidOut;
}

void CFrameDelegate::paint(QPainter* pPainter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QVariant background = index.data(Qt::BackgroundRole);
    if (selected)
        pPainter->fillRect(option.rect, option.palette.highlight());
    else if (background.isValid())
        pPainter->fillRect(option.rect, background.value<QBrush>());
    const QVariant foreground = index.data(Qt::ForegroundRole);
    QPen pen(selected ? option.palette.highlightedText().color()
                      : foreground.isValid() ? foreground.value<QBrush>().color()
                                             : option.palette.text().color());
    const CCellText& text = CellText(index, option.font);
    const QRect area = option.rect.adjusted(kTextMargin, 0, -kTextMargin, 0);
    const bool right = index.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight;
    const QPointF at(right ? area.right() + 1 - text.m_fWidth : area.left(),
                     area.top() + std::floor((area.height() - m_cellFont->LineHeight()) / 2));
    pPainter->save();
    pPainter->setPen(pen);
    pPainter->setClipRect(area);
    for (const QGlyphRun& run : text.m_runs)
        pPainter->drawGlyphRun(at, run);
    pPainter->restore();
}
