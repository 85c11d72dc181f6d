#pragma once
// The polling side of the frame window: the reply time-out, the statistics and the plot of one
// register, all over the frames the window keeps.
#include <QWidget>

#include "polling/PollLog.h"

class CPollStatsView;
class CRegisterPlot;
class QSpinBox;

class CPollPane : public QWidget {
public:
    CPollPane(polling::CPollLog& log, QWidget* pParent = nullptr);

    // Shows what the log holds now; cheap when nothing changed.
    void Refresh();
    // Says in the time columns how exact the response times are; "" for as exact as the stamps.
    void SetTimeLimit(const QString& limit);

private:
    polling::CPollLog& m_log;
    QSpinBox* m_pTimeout = nullptr;
    CPollStatsView* m_pStats = nullptr;
    CRegisterPlot* m_pPlot = nullptr;
    std::uint64_t m_nShownRevision = ~std::uint64_t{0};  // nothing shown yet
};
