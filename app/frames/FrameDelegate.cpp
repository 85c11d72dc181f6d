#include "app/frames/FrameDelegate.h"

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
    connect(&model, &QAbstractItemModel::modelReset, this, [this] {
        m_kept.clear();
        m_moving.clear();
    });
}

const QStaticText* CFrameDelegate::CellText(const QModelIndex& index, const QFont& font) const
{
    const linelog::Frame* frame = m_model.FrameAt(index.row());
    // A request's pairing and response time change as its reply comes or its time runs out.
    const frames::Column column = frames::kFrameColumns[index.column()].column;
    const bool settled = frame && !m_model.IsOpen(*frame) && column != frames::Column::Pair
                         && column != frames::Column::Response;
    const quint64 key = frame ? frame->index * frames::kColumnCount + quint64(index.column()) : 0;
    QCache<quint64, QStaticText>& cache = settled ? m_kept : m_moving;
    const QStaticText* kept = cache.object(key);
    if (settled && kept)
        return kept;
    const QString shown = index.data(Qt::DisplayRole).toString();
    if (kept && kept->text() == shown)
        return kept;
    auto text = std::make_unique<QStaticText>(shown);
    text->setTextFormat(Qt::PlainText);
    text->prepare(QTransform(), font);
    kept = text.get();
    cache.insert(key, text.release());
    return kept;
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
    pPainter->save();
    pPainter->setPen(pen);
    pPainter->setFont(option.font);
    // Laid out for the painter's own font (bound to its device): a text prepared for another
    // font, however alike, is laid out again at every draw.
    const QStaticText* text = CellText(index, pPainter->font());
    const QRect area = option.rect.adjusted(kTextMargin, 0, -kTextMargin, 0);
    const QSizeF size = text->size();
    const bool right = index.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight;
    const QPointF at(right ? area.right() - size.width() : area.left(),
                     area.top() + (area.height() - size.height()) / 2);
    pPainter->setClipRect(area);
    pPainter->drawStaticText(at, *text);
    pPainter->restore();
}
