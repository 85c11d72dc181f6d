#include "app/frames/FrameModel.h"

#include <algorithm>

#include <QBrush>
#include <QColor>

#include "app/frames/FrameCells.h"
#include "app/frames/FrameTexts.h"
#include "app/pollview/PollStatsView.h"
#include "polling/PollText.h"

namespace {

// A wrong check or a line error stands out at a glance: the whole row on red, its verdict in
// dark red.
const QColor kBadBackground(0xFF, 0xC8, 0xC8);
const QColor kBadText(0xB0, 0x00, 0x00);

bool LooksBad(const linelog::CFrame& frame)
{
    return frame.verdict == linelog::EVerdict::kBad || !frame.marks.empty();
}

QList<int> ShownMarks(const linelog::CFrame& frame)
{
    QList<int> offsets;
    for (const linedata::CMark& mark : frame.marks) {
        if (mark.offset < frames::kShownBytes)
            offsets.push_back(int(mark.offset));
    }
    return offsets;
}

}  // namespace

// Both logs are kept by address and must outlive the model. It starts without rows until the first
// Sync or Restart.
CFrameModel::CFrameModel(const linelog::CLineLog& log, polling::CPollLog* poll,
                         QObject* pParent)
    : QAbstractTableModel(pParent), m_log(log), m_pPoll(poll)
{
}

void CFrameModel::Sync()
{
    DropTop();
    const std::size_t nextNote = TakeNotes();
    // The last row may have been the open frame, which has grown or closed since; a request
    // further up may have got its reply or timed out: only those rows are drawn again.
    const std::uint64_t changed = m_pPoll ? m_pPoll->TakeChangedFrom() : 0;
    if (m_nRows > 0) {
        ReportLastRowChange();
        const int from = int(linelog::FrameRow(m_notes, m_nFirstIndex, std::max(changed, m_nFirstIndex)));
        if (changed != 0 && from < m_nRows)
            emit dataChanged(index(from, int(frames::Column::Pair)),
                             index(m_nRows - 1, int(frames::Column::Decoded)));
    }
    // Unless rows came or went at the end, the last row is the one just compared.
    if (FollowEnd(nextNote) || m_nRows == 0)
        m_lastShown = LookOf(m_nRows - 1);
}

void CFrameModel::DropTop()
{
    const std::uint64_t first = m_log.Dropped() + 1;
    if (first <= m_nFirstIndex)
        return;
    // The frames dropped, and the notes before them, are the rows at the top.
    const std::uint64_t shownFrames = std::uint64_t(m_nRows) - m_notes.size();
    const std::uint64_t framesGone = std::min(first - m_nFirstIndex, shownFrames);
    std::size_t notesGone = 0;
    while (notesGone < m_notes.size() && m_notes[notesGone].after + 1 < first)
        ++notesGone;
    const int gone = int(framesGone + notesGone);
    if (gone > 0) {
        beginRemoveRows({}, 0, gone - 1);
        m_nRows -= gone;
        m_nFirstIndex += framesGone;
        m_notes.erase(m_notes.begin(), m_notes.begin() + std::ptrdiff_t(notesGone));
        endRemoveRows();
    }
    m_nFirstIndex = first;
}

std::size_t CFrameModel::TakeNotes()
{
    const std::deque<linelog::CLineNote>& notes = m_log.Notes();
    auto next = notes.begin();
    if (!m_notes.empty()) {
        linelog::CLineNote& shown = m_notes.back();
        next = std::partition_point(notes.begin(), notes.end(),
                                    [&](const linelog::CLineNote& note) { return note.after < shown.after; });
        if (next != notes.end() && next->after == shown.after) {
            const int row = int(linelog::NoteRow(m_notes, m_nFirstIndex, m_notes.size() - 1));
            const bool bGrew = next->overruns != shown.overruns;
            shown = *next++;
            // The last row is compared as a whole at each Sync.
            if (bGrew && row != m_nRows - 1)
                emit dataChanged(index(row, 0), index(row, frames::kColumnCount - 1));
        }
    }
    // Only the open frame's row may be below a note that came since the last Sync.
    for (; next != notes.end(); ++next) {
        const std::size_t row = std::size_t(next->after + 1 - m_nFirstIndex) + m_notes.size();
        if (row >= std::size_t(m_nRows))
            break;
        beginInsertRows({}, int(row), int(row));
        m_notes.push_back(*next);
        ++m_nRows;
        endInsertRows();
    }
    return std::size_t(next - notes.begin());
}

bool CFrameModel::FollowEnd(std::size_t nextNote)
{
    const std::deque<linelog::CLineNote>& notes = m_log.Notes();
    const std::uint64_t last = m_log.Added() + (m_log.Open() ? 1 : 0);
    const int frameRows = last >= m_nFirstIndex ? int(last - m_nFirstIndex + 1) : 0;
    const int shownFrames = m_nRows - int(m_notes.size());
    // Frames not closed yet are the only ones that may go, and they are below every note.
    if (frameRows < shownFrames) {
        beginRemoveRows({}, m_nRows - (shownFrames - frameRows), m_nRows - 1);
        m_nRows -= shownFrames - frameRows;
        endRemoveRows();
    }
    const int rows = frameRows + int(m_notes.size() + (notes.size() - nextNote));
    if (rows > m_nRows) {
        beginInsertRows({}, m_nRows, rows - 1);
        m_notes.insert(m_notes.end(), notes.begin() + std::ptrdiff_t(nextNote), notes.end());
        m_nRows = rows;
        endInsertRows();
    }
    return frameRows != shownFrames || nextNote < notes.size();
}

CFrameModel::RowLook CFrameModel::LookOf(int row) const
{
    RowLook look;
    const linelog::CFrame* frame = FrameAt(row);
    look.note = NoteAt(row) != nullptr;
    if (!frame && !look.note)
        return look;
    look.index = frame ? frame->index : 0;
    look.bad = frame && LooksBad(*frame);
    for (int column = kFirstChanging; column < frames::kColumnCount; ++column)
        look.cells[std::size_t(column - kFirstChanging)] = data(index(row, column), Qt::DisplayRole).toString();
    return look;
}

void CFrameModel::ReportLastRowChange()
{
    const int row = m_nRows - 1;
    RowLook now = LookOf(row);
    if (now == m_lastShown)
        return;
    // Another frame, or one turned red: the whole row. Else the open frame grew, and mostly
    // only its length changed.
    int first = 0;
    int last = frames::kColumnCount - 1;
    if (now.index == m_lastShown.index && now.note == m_lastShown.note && now.bad == m_lastShown.bad) {
        const auto changed = [&](int column) {
            const std::size_t cell = std::size_t(column - kFirstChanging);
            return now.cells[cell] != m_lastShown.cells[cell];
        };
        for (first = kFirstChanging; !changed(first); ++first) {}
        for (; !changed(last); --last) {}
    }
    m_lastShown = std::move(now);
    emit dataChanged(index(row, first), index(row, last));
}

void CFrameModel::Restart()
{
    beginResetModel();
    m_nFirstIndex = m_log.Dropped() + 1;
    m_nRows = 0;
    m_notes.clear();
    m_lastShown = {};
    endResetModel();
    Sync();
}

linelog::CRowItem CFrameModel::ItemAt(int row) const
{
    if (row < 0 || row >= m_nRows)
        return {};
    return linelog::RowItem(m_notes, m_nFirstIndex, std::size_t(row));
}

const linelog::CFrame* CFrameModel::FrameAt(int row) const
{
    const linelog::CRowItem item = ItemAt(row);
    return item.note || item.frameIndex == 0 ? nullptr : FrameOf(item.frameIndex);
}

const linelog::CLineNote* CFrameModel::NoteAt(int row) const
{
    return ItemAt(row).note;
}

const linelog::CFrame* CFrameModel::FrameOf(std::uint64_t wanted) const
{
    const auto& frames = m_log.Frames();
    if (!frames.empty() && wanted >= frames.front().index && wanted <= frames.back().index)
        return &frames[std::size_t(wanted - frames.front().index)];
    const linelog::CFrame* open = m_log.Open();
    return open && open->index == wanted ? open : nullptr;
}

int CFrameModel::rowCount(const QModelIndex& parent) const
{
    // A table has no rows below a cell, so a valid parent gets 0.
    return parent.isValid() ? 0 : m_nRows;
}

int CFrameModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : frames::kColumnCount;
}

QVariant CFrameModel::data(const QModelIndex& index, int role) const
{
    if (index.column() < 0 || index.column() >= frames::kColumnCount)
        return {};
    const frames::Column column = frames::kFrameColumns[index.column()].column;
    const linelog::CRowItem item = ItemAt(index.row());
    if (item.note)
        return NoteData(*item.note, column, role);
    const linelog::CFrame* frame = item.frameIndex == 0 ? nullptr : FrameOf(item.frameIndex);
    if (!frame)
        return {};
    const bool bad = LooksBad(*frame);
    switch (role) {
    case Qt::DisplayRole:
        if (column >= frames::Column::Pair)
            return PollCell(*frame, column);
        return QString::fromStdString(frames::FrameCell(*frame, FrameOf(frame->index - 1), column,
                                                        IsOpen(*frame)));
    case Qt::BackgroundRole:
        return bad ? QVariant(QBrush(kBadBackground)) : QVariant();
    case Qt::ForegroundRole:
        return (bad && column == frames::Column::Verdict) || (column == frames::Column::Pair && Missed(*frame))
                   ? QVariant(QBrush(kBadText))
                   : QVariant();
    case Qt::ToolTipRole:
        return !frame->marks.empty() && (column == frames::Column::Bytes || column == frames::Column::Verdict)
                   ? QVariant(QString::fromStdString(frames::MarksText(*frame)))
                   : QVariant();
    case kMarkedBytesRole:
        return column == frames::Column::Bytes ? QVariant::fromValue(ShownMarks(*frame)) : QVariant();
    case Qt::TextAlignmentRole:
        return column == frames::Column::Bytes || column == frames::Column::Verdict
                       || column == frames::Column::Check || column == frames::Column::Pair
                       || column == frames::Column::Decoded
                   ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                   : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant CFrameModel::NoteData(const linelog::CLineNote& note, frames::Column column, int role) const
{
    if (column != frames::Column::Bytes)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(frames::NoteText(note));
    case Qt::ForegroundRole:
        return QBrush(kBadText);
    case Qt::ToolTipRole:
        return QString::fromUtf8(frames::kOverrunTip);
    case Qt::TextAlignmentRole:
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

Qt::ItemFlags CFrameModel::flags(const QModelIndex& index) const
{
    // A note is no frame: a selection of rows is a selection of frames.
    return NoteAt(index.row()) ? Qt::ItemIsEnabled : QAbstractTableModel::flags(index);
}

bool CFrameModel::Missed(const linelog::CFrame& frame) const
{
    const polling::EPairMark mark = m_pPoll ? m_pPoll->PairOf(frame.index).mark : polling::EPairMark::kNone;
    return mark == polling::EPairMark::kTimedOut || mark == polling::EPairMark::kUnexpected;
}

QString CFrameModel::PollCell(const linelog::CFrame& frame, frames::Column column) const
{
    if (!m_pPoll)
        return {};
    const polling::CPair pair = m_pPoll->PairOf(frame.index);
    if (column == frames::Column::Pair)
        return QString::fromStdString(polling::PairCell(pair));
    if (column == frames::Column::Response)
        return QString::fromStdString(polling::ResponseCell(pair));
    const polling::CFrameNote* note = m_pPoll->Note(frame.index);
    return note ? QString::fromStdString(note->text) : QString();
}

QVariant CFrameModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The limit is read from the log's rules at each call, so the tip follows a changed gap
    // without a signal.
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole
        && section == int(frames::Column::Response))
        return PollTimeTip(QString::fromStdString(frames::TimeLimitText(m_log.Rules().gap)));
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= frames::kColumnCount)
        return {};
    return QString::fromUtf8(frames::kFrameColumns[section].heading);
}
