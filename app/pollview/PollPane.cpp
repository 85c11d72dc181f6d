/*
 * Ties the polling log to its two views and to the time-out field. The user's input goes to the
 * log at once, as new rules or as the register to follow. Refresh goes the other way: it brings
 * statistics and series to the views when the log's revision has moved.
 */
#include "app/pollview/PollPane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/pollview/PollStatsView.h"
#include "app/pollview/RegisterPlot.h"

namespace {

constexpr int kNsPerMs = 1'000'000;

}  // namespace

CPollPane::CPollPane(polling::CPollLog& log, QWidget* pParent)
    : QWidget(pParent),
      m_log(log),
      m_pTimeout(new QSpinBox),
      m_pStats(new CPollStatsView),
      m_pPlot(new CRegisterPlot)
{
    m_pTimeout->setRange(1, 60000);
    // Set before the signal is connected, so filling the field does not write rules back to the
    // log. Whole milliseconds only: 1,500,000 ns shows as 1 ms.
    m_pTimeout->setValue(static_cast<int>(log.Rules().timeoutNs / kNsPerMs));
    m_pTimeout->setSuffix(" ms");
    m_pTimeout->setObjectName("replyTimeout");
    auto* pTimeoutRow = new QHBoxLayout;
    auto* pLabel = new QLabel(QString::fromUtf8("应答超时(&W)"));
    pLabel->setBuddy(m_pTimeout);
    pTimeoutRow->addWidget(pLabel);
    pTimeoutRow->addWidget(m_pTimeout);
    pTimeoutRow->addStretch();

    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addLayout(pTimeoutRow);
    pLayout->addWidget(m_pStats);
    pLayout->addWidget(m_pPlot, 1);

    connect(m_pTimeout, &QSpinBox::valueChanged, this, [this](int ms) {
        // Multiplied in 64 bits: 60000 ms is 60,000,000,000 ns, too much for a 32-bit int.
        m_log.SetRules({.timeoutNs = std::int64_t{ms} * kNsPerMs});
    });
    m_log.Follow(m_pPlot->Choice());
    m_pPlot->OnChoiceChanged([this](const polling::CSeriesChoice& choice) {
        // The log must follow the new choice before its series is read.
        m_log.Follow(choice);
        m_pPlot->Show(m_log.Series());
    });
    SetTimeLimit({});
}

void CPollPane::Refresh()
{
    // A quiet line changes nothing: the statistics over up to 100,000 frames are not counted again.
    if (m_log.Revision() == m_nShownRevision)
        return;
    m_nShownRevision = m_log.Revision();
    m_pStats->Show(m_log.Stats());
    m_pPlot->Show(m_log.Series());
}

void CPollPane::SetTimeLimit(const QString& limit)
{
    m_pStats->SetTimeLimit(limit);
}
