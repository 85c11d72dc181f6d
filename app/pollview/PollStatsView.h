#pragma once
// The statistics table of a polling run: one row per figure, one column for all frames kept and
// one per slave, so that it stays narrow beside the frame table.
#include <QTableWidget>

#include "polling/PollStats.h"

// The tooltip of a response time: what it measures, or what bounds its exactness when `limit`
// names something.
QString PollTimeTip(const QString& limit);

class CPollStatsView : public QTableWidget {
public:
    explicit CPollStatsView(QWidget* pParent = nullptr);

    void Show(const polling::CPollStats& stats);
    // The time rows' headers say how exact their figures are; "" for as exact as the stamps.
    void SetTimeLimit(const QString& limit);

private:
    void ShowColumn(int column, const QString& name, const polling::CSlaveStats& stats);
};
