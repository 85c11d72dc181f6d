#pragma once
// A register's values over time reduced to what a plot's pixels can show: the time from an
// origin is cut into columns of one width, and each column keeps only how many points fell in
// it and its lowest and highest point. A column is drawn as those two points in time order, or
// as one when they are the same point, so a plot never draws more than two points per column.
//
//   points at 0, 1, 2, 3 ms with values 5, 9, 2, 7; columns of 2 ms from 0 ms
//   --> column 0: 2 points, low 5 at 0 ms, high 9 at 1 ms   drawn: (0 ms, 5) (1 ms, 9)
//       column 1: 2 points, low 2 at 2 ms, high 7 at 3 ms   drawn: (2 ms, 2) (3 ms, 7)
//
// CReducedSeries follows a series that grows at its end and loses its oldest points, as the
// polling log's does, and says at each update which drawn points changed at either end, so
// that a plot appends and removes those alone.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "polling/PollLog.h"

namespace plot {

using polling::CSeriesPoint;

struct Column {
    std::int64_t slot = 0;  // which column: (monoNs - origin) / width
    std::size_t count = 0;
    CSeriesPoint low;   // the lowest, the earliest of equals
    CSeriesPoint high;  // the highest, the earliest of equals
};

// The points `points` in columns of `widthNs` from `originNs`; every point at or after the
// origin, in time order.
std::deque<Column> ReduceToColumns(const std::deque<CSeriesPoint>& points, std::int64_t originNs,
                                   std::int64_t widthNs);

// Appends what `column` draws: its low and its high in time order, once when they are one.
void AppendDrawn(const Column& column, std::vector<CSeriesPoint>& drawn);

// What changed in the drawn points: either the whole of them, or `dropFront` removed from the
// front and `front` put there in their place, and `dropBack` removed from the back (counted
// after the front's change) and `back` appended.
struct SeriesEdit {
    bool bWhole = false;
    std::size_t dropFront = 0;
    std::vector<CSeriesPoint> front;
    std::size_t dropBack = 0;
    std::vector<CSeriesPoint> back;

    bool IsEmpty() const;
};

class CReducedSeries {
public:
    // Takes `points` as they stand now, for a plot `columns` pixels wide: the points older than
    // its first are gone, those after the ones held are new. Rebuilds when asked to, when the
    // points do not follow from those held, or when the columns became far wider than a pixel.
    SeriesEdit Update(const std::deque<CSeriesPoint>& points, int columns);
    // The next Update rebuilds from the points it is given.
    void Restart() { m_bRestart = true; }

    std::vector<CSeriesPoint> Drawn() const;
    const std::deque<Column>& Columns() const { return m_columns; }
    std::int64_t OriginNs() const { return m_nOriginNs; }
    std::int64_t WidthNs() const { return m_nWidthNs; }

private:
    SeriesEdit Rebuild(const std::deque<CSeriesPoint>& points, int columns);
    // Forgets what came before `points`' first; false when the points held do not lead to them.
    bool DropOlder(const std::deque<CSeriesPoint>& points, SeriesEdit& edit);
    void AddNewer(const std::deque<CSeriesPoint>& points, SeriesEdit& edit);
    void Add(const CSeriesPoint& point);
    // Doubles the width until the columns span at most `columns` pixels.
    bool Widen(int columns);
    std::int64_t Span() const;

    std::deque<Column> m_columns;
    std::int64_t m_nOriginNs = 0;
    std::int64_t m_nWidthNs = 1;
    std::size_t m_nHeld = 0;        // points in the columns
    std::int64_t m_nOldestNs = 0;   // the first point's time at the last update
    bool m_bRestart = true;
};

}  // namespace plot
