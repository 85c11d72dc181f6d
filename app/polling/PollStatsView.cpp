/*
 * Fills a table with the figures of a polling run: totals in the first row, then one row per
 * slave. Show sizes the table and passes each row to ShowRow, which makes a cell on first use and
 * later rewrites only texts that differ. The constructor fixes headings and widths, so updates
 * during polling stay cheap.
 */
#include "app/polling/PollStatsView.h"

#include <QHeaderView>

#include <algorithm>

namespace {

// The order here is also that of kHeaders and of the cells array in ShowRow: a new figure goes
// into the same place in all three. kColumns stays last, as it is the count.
enum Column { kName, kRequests, kReplies, kValid, kBad, kTimeouts, kExceptions, kUnexpected,
              kEchoes, kMin, kMedian, kP95, kP99, kMax, kColumns };

const char* const kHeaders[kColumns] = {"从站", "请求", "应答", "校验正确", "校验错误", "超时",
                                        "异常", "意外", "回显", "最短ms", "中位ms", "95%ms", "99%ms",
                                        "最长ms"};

QString Ms(std::int64_t ns, std::size_t count)
{
    // With nothing measured the cell stays blank instead of claiming 0.00 ms. Otherwise 12,345,678
    // ns reads "12.35".
    return count == 0 ? QString() : QString::number(static_cast<double>(ns) / 1e6, 'f', 2);
}

}  // namespace

CPollStatsView::CPollStatsView(QWidget* pParent) : QTableWidget(0, kColumns, pParent)
{
    for (int column = 0; column < kColumns; ++column)
        setHorizontalHeaderItem(column, new QTableWidgetItem(QString::fromUtf8(kHeaders[column])));
    verticalHeader()->hide();
    // Widths set once: sizing to the contents would measure every cell on each update, several
    // ms while polling at 10 ms, and delay the send timer.
    const QFontMetrics metrics = fontMetrics();
    const int digits = metrics.horizontalAdvance(QStringLiteral("0000000.00"));
    // A column is as wide as the longer of the sample number and its own heading, plus 12 pixels
    // of room.
    for (int column = 0; column < kColumns; ++column)
        setColumnWidth(column, std::max(digits, horizontalHeader()->fontMetrics().horizontalAdvance(
                                                    QString::fromUtf8(kHeaders[column]))) + 12);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setObjectName("pollStats");
}

QString PollTimeTip(const QString& limit)
{
    return limit.isEmpty() ? QString::fromUtf8("从请求最后一字节发出到应答第一字节收到")
                           : QString::fromUtf8("精度受限于%1").arg(limit);
}

// Can be called before the first Show, because the constructor already made the header items. The
// time columns must stay adjacent from kMin to kMax for this loop.
void CPollStatsView::SetTimeLimit(const QString& limit)
{
    for (int column = kMin; column <= kMax; ++column)
        horizontalHeaderItem(column)->setToolTip(PollTimeTip(limit));
}

void CPollStatsView::Show(const polling::PollStats& stats)
{
    // Row 0 is the total, so slave i stands in row i + 1. Fewer slaves than before remove the
    // surplus rows with their cells.
    setRowCount(1 + static_cast<int>(stats.slaves.size()));
    ShowRow(0, QString::fromUtf8("全部"), stats.total);
    for (std::size_t i = 0; i < stats.slaves.size(); ++i) {
        const int slave = stats.slaves[i].slave;
        ShowRow(static_cast<int>(i) + 1, slave < 0 ? QStringLiteral("?") : QString::number(slave),
                stats.slaves[i]);
    }
}

void CPollStatsView::ShowRow(int row, const QString& name, const polling::SlaveStats& stats)
{
    const std::size_t n = stats.response.count;
    const QString cells[kColumns] = {
        name, QString::number(stats.requests), QString::number(stats.replies),
        QString::number(stats.validReplies), QString::number(stats.badChecks),
        QString::number(stats.timeouts), QString::number(stats.exceptions),
        QString::number(stats.unexpected), QString::number(stats.echoes),
        Ms(stats.response.minNs, n), Ms(stats.response.medianNs, n), Ms(stats.response.p95Ns, n),
        Ms(stats.response.p99Ns, n), Ms(stats.response.maxNs, n)};
    for (int column = 0; column < kColumns; ++column) {
        QTableWidgetItem* pItem = item(row, column);
        // A row just added has no items yet. Once set, the item belongs to the table.
        if (!pItem) {
            pItem = new QTableWidgetItem;
            pItem->setTextAlignment(column == kName ? Qt::AlignLeft | Qt::AlignVCenter
                                                    : Qt::AlignRight | Qt::AlignVCenter);
            setItem(row, column, pItem);
        }
        if (pItem->text() != cells[column])
            pItem->setText(cells[column]);
    }
}
