/*
 * Plots one register's values against seconds and lets the user pick the slave, the register and
 * the sign. An edit to one of these fields passes the whole choice to a single callback. The
 * widget fetches no values itself: its owner answers by handing the points to Show.
 */
#include "app/polling/RegisterPlot.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QSpinBox>
#include <QValueAxis>

#include <algorithm>

namespace {

QSpinBox* SpinBox(int maximum, int value, const char* name)
{
    auto* pBox = new QSpinBox;
    pBox->setRange(0, maximum);
    pBox->setValue(value);
    pBox->setObjectName(name);
    return pBox;
}

}  // namespace

CRegisterPlot::CRegisterPlot(QWidget* pParent)
    : QWidget(pParent),
      m_pSlave(SpinBox(255, 1, "plotSlave")),
      m_pRegister(SpinBox(65535, 0, "plotRegister")),
      m_pSigned(new QCheckBox(QString::fromUtf8("有符号"))),
      m_pSeries(new QLineSeries),
      m_pTime(new QValueAxis),
      m_pValue(new QValueAxis)
{
    m_pSigned->setObjectName("plotSigned");
    auto* pChart = new QChart;
    pChart->legend()->hide();
    // The series and both axes must belong to the chart before attachAxis can tie them together.
    pChart->addSeries(m_pSeries);
    pChart->addAxis(m_pTime, Qt::AlignBottom);
    pChart->addAxis(m_pValue, Qt::AlignLeft);
    m_pSeries->attachAxis(m_pTime);
    m_pSeries->attachAxis(m_pValue);
    m_pTime->setTitleText(QString::fromUtf8("秒"));
    auto* pView = new QChartView(pChart);
    pView->setMinimumHeight(160);

    auto* pChoice = new QHBoxLayout;
    pChoice->addWidget(new QLabel(QString::fromUtf8("从站")));
    pChoice->addWidget(m_pSlave);
    pChoice->addWidget(new QLabel(QString::fromUtf8("寄存器")));
    pChoice->addWidget(m_pRegister);
    pChoice->addWidget(m_pSigned);
    pChoice->addStretch();
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addLayout(pChoice);
    pLayout->addWidget(pView);

    // Shared by the three fields; the callback is empty until OnChoiceChanged is called, hence the
    // test.
    const auto changed = [this] {
        if (m_fnChanged)
            m_fnChanged(Choice());
    };
    connect(m_pSlave, &QSpinBox::valueChanged, this, changed);
    connect(m_pRegister, &QSpinBox::valueChanged, this, changed);
    connect(m_pSigned, &QCheckBox::toggled, this, changed);
}

void CRegisterPlot::OnChoiceChanged(std::function<void(const polling::SeriesChoice&)> changed)
{
    // There is one listener: a second call replaces the first.
    m_fnChanged = std::move(changed);
}

polling::SeriesChoice CRegisterPlot::Choice() const
{
    return {m_pSlave->value(), m_pRegister->value(), m_pSigned->isChecked()};
}

void CRegisterPlot::Show(const std::deque<polling::SeriesPoint>& points)
{
    // -1 stands for no points and equals the field's starting value, so a first call with an empty
    // series returns early.
    const std::int64_t lastNs = points.empty() ? -1 : points.back().monoNs;
    if (points.size() == m_nShown && lastNs == m_nLastShownNs)
        return;  // nothing new: the plot costs nothing while the values stand
    m_nShown = points.size();
    m_nLastShownNs = lastNs;
    QList<QPointF> list;
    list.reserve(static_cast<qsizetype>(points.size()));
    // Times count from the first point: stamps of 5.0 s and 7.5 s are drawn at 0 and 2.5.
    const std::int64_t originNs = points.empty() ? 0 : points.front().monoNs;
    // The value range starts at 0 to 1 and only widens, so zero stays in view and a flat series
    // still has height. Values 20 and 35 give 0 to 35; -5 and -2 give -5 to 1.
    int low = 0;
    int high = 1;
    for (const polling::SeriesPoint& point : points) {
        list.append({static_cast<double>(point.monoNs - originNs) / 1e9, double(point.value)});
        low = std::min(low, point.value);
        high = std::max(high, point.value);
    }
    // One call swaps all the points, which is much cheaper than clearing and appending them
    // singly.
    m_pSeries->replace(list);
    // The last point is taken as the latest, so the points must come in time order. The axis spans
    // at least one second, since a single point at 0 would leave it no width.
    m_pTime->setRange(0, list.isEmpty() ? 1 : std::max(list.back().x(), 1.0));
    m_pValue->setRange(low, high);
}
