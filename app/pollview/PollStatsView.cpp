/*
 * Shows the figures of a polling run as a table turned on its side: a row per figure, the first
 * column for all frames and one more per slave. Show sets the column count and hands each column
 * to ShowColumn, which makes missing cells and changes only texts that differ. Row headings and
 * sizes are fixed once in the constructor. The height is reserved there too, so only the number of
 * columns varies with the data.
 */
#include "app/pollview/PollStatsView.h"

#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

#include "app/cells/PlacedTextDelegate.h"

namespace {

// kHeadings and the cells array in ShowColumn follow this order and must change with it. The time
// rows stay adjacent, since SetTimeLimit runs from kMin to kMax.
enum Row { kRequests, kReplies, kValid, kBad, kTimeouts, kExceptions, kUnexpected, kEchoes,
           kOverlapRequests, kOverlapReplies, kMin, kMedian, kP95, kP99, kMax, kRows };

const char* const kHeadings[kRows] = {"请求", "应答", "校验正确", "校验错误", "超时", "异常",
                                      "意外", "回显", "重叠请求", "重叠应答", "最短ms", "中位ms",
                                      "95%ms", "99%ms", "最长ms"};

const char* const kAll = "全部";

QString Ms(std::int64_t ns, std::size_t count)
{
    // A count of 0 means there is no time to show, so the cell is blank; 2,500,000 ns with a count
    // above 0 reads "2.50".
    return count == 0 ? QString() : QString::number(static_cast<double>(ns) / 1e6, 'f', 2);
}

}  // namespace

QString PollTimeTip(const QString& limit)
{
    return limit.isEmpty() ? QString::fromUtf8("从请求最后一字节发出到应答第一字节收到")
                           : QString::fromUtf8("精度受限于%1").arg(limit);
}

CPollStatsView::CPollStatsView(QWidget* pParent) : QTableWidget(kRows, 0, pParent)
{
    for (int row = 0; row < kRows; ++row)
        setVerticalHeaderItem(row, new QTableWidgetItem(QString::fromUtf8(kHeadings[row])));
    // Fixed sizes: sizing to the contents would measure every cell on each update, several ms
    // while polling at 10 ms, and delay the send timer.
    horizontalHeader()->setDefaultSectionSize(fontMetrics().horizontalAdvance(QStringLiteral("0000000.00")) + 12);
    // With fixed sections neither the user nor the contents can change the row height that the
    // minimum height below is reckoned from.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setObjectName("pollStats");
    // A view does not own its delegate; the parent given here is what deletes it.
    setItemDelegate(new CPlacedTextDelegate(this));
    // The column of all frames stands from the start: a header without a section has no height
    // yet, and the table would be made too low for its rows.
    setColumnCount(1);
    setHorizontalHeaderItem(0, new QTableWidgetItem(QString::fromUtf8(kAll)));
    // Every figure in sight without scrolling: the header, the rows and a scroll bar's height.
    setMinimumHeight(horizontalHeader()->sizeHint().height() + kRows * verticalHeader()->defaultSectionSize()
                     + horizontalScrollBar()->sizeHint().height() + 2 * frameWidth());
}

void CPollStatsView::SetTimeLimit(const QString& limit)
{
    // The row headers exist from the constructor on, so the limit can be set before anything is
    // shown.
    for (int row = kMin; row <= kMax; ++row)
        verticalHeaderItem(row)->setToolTip(PollTimeTip(limit));
}

void CPollStatsView::Show(const polling::CPollStats& stats)
{
    // Slaves no longer in the statistics lose their columns, header included; columns added here
    // have neither header item nor cells until ShowColumn makes them.
    setColumnCount(1 + static_cast<int>(stats.slaves.size()));
    ShowColumn(0, QString::fromUtf8(kAll), stats.total);
    for (std::size_t i = 0; i < stats.slaves.size(); ++i) {
        const int slave = stats.slaves[i].slave;
        // Column 0 is taken by the totals, so slaves[0] goes to column 1. A negative slave number
        // has no name of its own and is shown as "?".
        ShowColumn(static_cast<int>(i) + 1,
                   slave < 0 ? QStringLiteral("?") : QString::fromUtf8("从站%1").arg(slave),
                   stats.slaves[i]);
    }
}

void CPollStatsView::ShowColumn(int column, const QString& name, const polling::CSlaveStats& stats)
{
    // The header text is compared on each call because a column can pass to another slave: with
    // slaves 1 and 5 shown, a new slave 3 listed between them moves 5 one column on.
    if (!horizontalHeaderItem(column))
        setHorizontalHeaderItem(column, new QTableWidgetItem);
    if (horizontalHeaderItem(column)->text() != name)
        horizontalHeaderItem(column)->setText(name);
    const std::size_t n = stats.response.count;
    const QString cells[kRows] = {
        QString::number(stats.requests), QString::number(stats.replies),
        QString::number(stats.validReplies), QString::number(stats.badChecks),
        QString::number(stats.timeouts), QString::number(stats.exceptions),
        QString::number(stats.unexpected), QString::number(stats.echoes),
        QString::number(stats.overlapRequests), QString::number(stats.overlapReplies),
        Ms(stats.response.minNs, n), Ms(stats.response.medianNs, n), Ms(stats.response.p95Ns, n),
        Ms(stats.response.p99Ns, n), Ms(stats.response.maxNs, n)};
    for (int row = 0; row < kRows; ++row) {
        QTableWidgetItem* pItem = item(row, column);
        // Alignment is set once, when the cell is made; later updates touch only the text.
        if (!pItem) {
            pItem = new QTableWidgetItem;
            pItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            setItem(row, column, pItem);
        }
        if (pItem->text() != cells[row])
            pItem->setText(cells[row]);
    }
}
