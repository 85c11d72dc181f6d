/*
 * Keeps a growing series as columns of lowest and highest points and works out which drawn points
 * changed. Update drops what is older than the first given point, adds what is new, then merges
 * columns if they span too many pixels. Where the held points do not lead to the given ones, it
 * rebuilds. m_nHeld links the steps: it counts the points in the columns and so is also the index
 * of the first new point, which holds only for a series cut at the front and extended at the back.
 */
#include "app/pollview/ReducedSeries.h"

#include <algorithm>

namespace plot {
namespace {

bool Same(const CSeriesPoint& a, const CSeriesPoint& b)
{
    return a.monoNs == b.monoNs && a.wallNs == b.wallNs && a.value == b.value;
}

// Whether the two columns draw the same points, whatever their counts.
bool SameDrawn(const Column& a, const Column& b)
{
    return Same(a.low, b.low) && Same(a.high, b.high);
}

// Whole(false) is an edit that changes nothing.
SeriesEdit Whole(bool bWhole = true)
{
    SeriesEdit edit;
    edit.bWhole = bWhole;
    return edit;
}

// Must agree with AppendDrawn, since edits tell the plot how many drawn points to remove by this
// count.
std::size_t DrawnCount(const Column& column)
{
    return Same(column.low, column.high) ? 1 : 2;
}

std::int64_t SlotOf(const CSeriesPoint& point, std::int64_t originNs, std::int64_t widthNs)
{
    // With origin 1000 and width 256, a point at 1600 falls in slot 600 / 256 = 2. Division rounds
    // toward zero, so points before the origin would be misplaced; Update rebuilds when the first
    // point is earlier.
    return (point.monoNs - originNs) / widthNs;
}

// A point whose slot is not after the last column's (one out of time order) goes into that
// column, so the columns stay in order.
void AddTo(std::deque<Column>& columns, const CSeriesPoint& point, std::int64_t slot)
{
    if (columns.empty() || columns.back().slot < slot) {
        columns.push_back({slot, 1, point, point});
        return;
    }
    Column& column = columns.back();
    ++column.count;
    // Strict comparisons here and below keep the earliest of equal values.
    if (point.value < column.low.value)
        column.low = point;
    if (point.value > column.high.value)
        column.high = point;
}

// `later` joined into `column`, its earlier neighbour: of equal values the earlier one stays.
void Join(Column& column, const Column& later)
{
    column.count += later.count;
    if (later.low.value < column.low.value)
        column.low = later.low;
    if (later.high.value > column.high.value)
        column.high = later.high;
}

}  // namespace

std::deque<Column> ReduceToColumns(const std::deque<CSeriesPoint>& points, std::int64_t originNs,
                                   std::int64_t widthNs)
{
    std::deque<Column> columns;
    for (const CSeriesPoint& point : points)
        AddTo(columns, point, SlotOf(point, originNs, widthNs));
    return columns;
}

void AppendDrawn(const Column& column, std::vector<CSeriesPoint>& drawn)
{
    if (Same(column.low, column.high)) {
        drawn.push_back(column.low);
        return;
    }
    // At equal times the low comes first, so the order is settled for every column.
    const bool bLowFirst = column.low.monoNs <= column.high.monoNs;
    drawn.push_back(bLowFirst ? column.low : column.high);
    drawn.push_back(bLowFirst ? column.high : column.low);
}

bool SeriesEdit::IsEmpty() const
{
    return !bWhole && dropFront == 0 && front.empty() && dropBack == 0 && back.empty();
}

SeriesEdit CReducedSeries::Update(const std::deque<CSeriesPoint>& points, int columns)
{
    // At least one column, or the doubling loops in Rebuild and Widen would have no end to reach.
    columns = std::max(columns, 1);
    if (points.empty()) {
        // An emptied series is reported once as a whole change; further empty updates give an
        // empty edit.
        const bool bShown = m_bRestart || !m_columns.empty();
        m_columns.clear();
        m_nHeld = 0;
        m_bRestart = false;
        return Whole(bShown);
    }
    if (m_bRestart || m_columns.empty() || points.front().monoNs < m_nOriginNs)
        return Rebuild(points, columns);
    SeriesEdit edit;
    if (!DropOlder(points, edit))
        return Rebuild(points, columns);
    AddNewer(points, edit);
    // Merging alters points all along the series, so the edits gathered for the two ends no longer
    // describe the change.
    if (Widen(columns))
        return Whole();
    // Columns left far wider than a pixel, by a wider plot or a shorter span, are made anew.
    if (Span() * 4 < columns && m_nWidthNs > 1)
        return Rebuild(points, columns);
    // Reached when the columns are still fine enough: for 800 pixels a span of 200 keeps this
    // edit, while 199 is rebuilt unless the width is already 1 ns.
    return edit;
}

std::vector<CSeriesPoint> CReducedSeries::Drawn() const
{
    std::vector<CSeriesPoint> drawn;
    for (const Column& column : m_columns)
        AppendDrawn(column, drawn);
    return drawn;
}

SeriesEdit CReducedSeries::Rebuild(const std::deque<CSeriesPoint>& points, int columns)
{
    m_nOriginNs = points.front().monoNs;
    m_nOldestNs = m_nOriginNs;
    const std::int64_t spanNs = points.back().monoNs - m_nOriginNs;
    m_nWidthNs = 1;
    // Stops at the first power of two whose columns reach past the last point: a span of 5000 ns
    // over 1000 pixels gives 8 ns, and the last slot is 625.
    while (m_nWidthNs * columns <= spanNs)
        m_nWidthNs *= 2;
    m_columns = ReduceToColumns(points, m_nOriginNs, m_nWidthNs);
    m_nHeld = points.size();
    m_bRestart = false;
    return Whole();
}

bool CReducedSeries::DropOlder(const std::deque<CSeriesPoint>& points, SeriesEdit& edit)
{
    const std::int64_t oldestNs = points.front().monoNs;
    // With the same oldest time nothing left the front. Holding more points than given means the
    // series was replaced, and the caller rebuilds.
    if (oldestNs == m_nOldestNs)
        return m_nHeld <= points.size();
    m_nOldestNs = oldestNs;
    // The log drops its oldest points alone, so every point held before the oldest is gone.
    while (!m_columns.empty() && m_nOriginNs + (m_columns.front().slot + 1) * m_nWidthNs <= oldestNs) {
        // A column goes once its end is not after the oldest point: with origin 0 and width 4,
        // slot 2 covers 8 to 11 and goes when the oldest is at 12.
        edit.dropFront += DrawnCount(m_columns.front());
        m_nHeld -= m_columns.front().count;
        m_columns.pop_front();
    }
    if (m_columns.empty() || m_nOriginNs + m_columns.front().slot * m_nWidthNs >= oldestNs)
        return m_nHeld <= points.size();
    // The column the oldest point falls in lost its older points: counted again from those left.
    const Column before = m_columns.front();
    std::deque<Column> recount;
    for (std::size_t i = 0; i < points.size() && SlotOf(points[i], m_nOriginNs, m_nWidthNs) <= before.slot; ++i)
        AddTo(recount, points[i], before.slot);
    // The oldest point lies in this slot, so recount has exactly one column. New points in the
    // same slot are counted here too; raising m_nHeld by them keeps AddNewer from adding them
    // twice.
    m_nHeld = m_nHeld - before.count + recount.front().count;
    m_columns.front() = recount.front();
    // Losing points that were neither low nor high changes the count but nothing on the plot.
    if (!SameDrawn(before, recount.front())) {
        edit.dropFront += DrawnCount(before);
        AppendDrawn(recount.front(), edit.front);
    }
    return m_nHeld <= points.size();
}

void CReducedSeries::AddNewer(const std::deque<CSeriesPoint>& points, SeriesEdit& edit)
{
    if (m_nHeld >= points.size())
        return;
    const std::size_t nBefore = m_columns.size();
    // A copy, because new points may fall into the last column and change it.
    const Column lastBefore = m_columns.empty() ? Column{} : m_columns.back();
    for (std::size_t i = m_nHeld; i < points.size(); ++i)
        Add(points[i]);
    m_nHeld = points.size();
    std::size_t from = nBefore;
    if (nBefore > 0 && !SameDrawn(m_columns[nBefore - 1], lastBefore)) {
        // The one column changed at the front and now at the back: drawn again whole.
        if (nBefore == 1 && !edit.front.empty()) {
            edit = Whole();
            return;
        }
        // The last column gained a new low or high: its old points are taken off and it is drawn
        // again ahead of the new columns.
        edit.dropBack = DrawnCount(lastBefore);
        from = nBefore - 1;
    }
    for (std::size_t i = from; i < m_columns.size(); ++i)
        AppendDrawn(m_columns[i], edit.back);
}

void CReducedSeries::Add(const CSeriesPoint& point)
{
    AddTo(m_columns, point, SlotOf(point, m_nOriginNs, m_nWidthNs));
}

bool CReducedSeries::Widen(int columns)
{
    bool bWidened = false;
    while (Span() > columns) {
        std::deque<Column> wider;
        for (Column column : m_columns) {
            // Halving the slot equals dividing by twice the width from the same origin: slots 4,
            // 5, 6 become 2, 2, 3, and the first two join.
            column.slot /= 2;
            if (!wider.empty() && wider.back().slot == column.slot)
                Join(wider.back(), column);
            else
                wider.push_back(column);
        }
        m_columns = std::move(wider);
        m_nWidthNs *= 2;
        bWidened = true;
    }
    return bWidened;
}

std::int64_t CReducedSeries::Span() const
{
    // Slots without points count too, as they take up pixels: slots 3 and 9 span 7.
    return m_columns.empty() ? 0 : m_columns.back().slot - m_columns.front().slot + 1;
}

}  // namespace plot
