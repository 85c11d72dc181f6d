/*
 * Draws one register's values as a line and lets the user pick slave, register and sign. Show
 * passes the series to m_reduced, which answers with the change to make; Draw applies it to the
 * chart's series, and SetRanges fits the axes. The chart's points must mirror what m_reduced
 * draws, because later edits count positions from either end. A changed choice restarts the
 * reduction before the listener hears of it.
 */
#include "app/pollview/RegisterPlot.h"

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

// Until the chart is laid out its plot area is empty; the columns are then this many, and are
// widened or made anew once the area is known.
constexpr int kUnlaidColumns = 512;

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
      m_pChart(new QChart),
      m_pSeries(new QLineSeries),
      m_pTime(new QValueAxis),
      m_pValue(new QValueAxis)
{
    m_pSigned->setObjectName("plotSigned");
    m_pChart->legend()->hide();
    m_pChart->addSeries(m_pSeries);
    m_pChart->addAxis(m_pTime, Qt::AlignBottom);
    m_pChart->addAxis(m_pValue, Qt::AlignLeft);
    // Attaching works only once the series and the axis both belong to the chart.
    m_pSeries->attachAxis(m_pTime);
    m_pSeries->attachAxis(m_pValue);
    m_pTime->setTitleText(QString::fromUtf8("秒"));
    // The view takes over the chart, which in turn owns its series and axes.
    auto* pView = new QChartView(m_pChart);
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

    const auto changed = [this] {
        // Restarted before the callback, since that may call Show at once with the points of
        // another register, which must not be joined to the old ones.
        m_reduced.Restart();
        if (m_fnChanged)
            m_fnChanged(Choice());
    };
    connect(m_pSlave, &QSpinBox::valueChanged, this, changed);
    connect(m_pRegister, &QSpinBox::valueChanged, this, changed);
    connect(m_pSigned, &QCheckBox::toggled, this, changed);
}

void CRegisterPlot::OnChoiceChanged(std::function<void(const polling::CSeriesChoice&)> changed)
{
    m_fnChanged = std::move(changed);
}

polling::CSeriesChoice CRegisterPlot::Choice() const
{
    return {m_pSlave->value(), m_pRegister->value(), m_pSigned->isChecked()};
}

void CRegisterPlot::Show(const std::deque<polling::CSeriesPoint>& points)
{
    const plot::SeriesEdit edit = m_reduced.Update(points, PixelColumns());
    if (!edit.IsEmpty())
        Draw(edit);
    // Needed even when nothing is redrawn: a new point between the low and high of the last column
    // changes no drawn point but moves the end of the time axis.
    SetRanges(points);
}

void CRegisterPlot::Draw(const plot::SeriesEdit& edit)
{
    if (edit.bWhole) {
        m_pSeries->replace(ToPlot(m_reduced.Drawn()));
        return;
    }
    // The order matters: old front points go, their replacements come in, and only then is the
    // back counted.
    if (edit.dropFront > 0)
        m_pSeries->removePoints(0, static_cast<int>(edit.dropFront));
    // Inserting at 0, 1 and so on keeps the replacements in order ahead of the points that stay.
    for (std::size_t i = 0; i < edit.front.size(); ++i)
        m_pSeries->insert(static_cast<int>(i), ToPlot(edit.front[i]));
    // With 600 points left and 2 to drop, removal starts at 598.
    if (edit.dropBack > 0)
        m_pSeries->removePoints(m_pSeries->count() - static_cast<int>(edit.dropBack),
                                static_cast<int>(edit.dropBack));
    if (!edit.back.empty())
        m_pSeries->append(ToPlot(edit.back));
}

void CRegisterPlot::SetRanges(const std::deque<polling::CSeriesPoint>& points)
{
    const double from = points.empty() ? 0 : ToPlot(points.front()).x();
    const double to = points.empty() ? 0 : ToPlot(points.back()).x();
    // At least one second wide, so a single point still gives a proper range: points from 12.0 to
    // 12.4 s show 12 to 13.
    m_pTime->setRange(from, std::max(to, from + 1));
    int low = 0;
    int high = 1;
    // The columns hold the extremes of all points, so this costs a step per column, not per point.
    // Starting from 0 and 1 keeps both in view: values 5 to 9 give an axis from 0 to 9.
    for (const plot::Column& column : m_reduced.Columns()) {
        low = std::min(low, column.low.value);
        high = std::max(high, column.high.value);
    }
    m_pValue->setRange(low, high);
}

QPointF CRegisterPlot::ToPlot(const polling::CSeriesPoint& point) const
{
    // Subtracted as integers first, which keeps small steps exact. The origin changes only in a
    // rebuild, which redraws everything, so points already on the chart keep a valid x.
    return {static_cast<double>(point.monoNs - m_reduced.OriginNs()) / 1e9, double(point.value)};
}

QList<QPointF> CRegisterPlot::ToPlot(const std::vector<polling::CSeriesPoint>& points) const
{
    QList<QPointF> list;
    list.reserve(static_cast<qsizetype>(points.size()));
    for (const polling::CSeriesPoint& point : points)
        list.append(ToPlot(point));
    return list;
}

int CRegisterPlot::PixelColumns() const
{
    // The fraction is cut off, so an area narrower than one pixel also counts as not laid out.
    const int width = static_cast<int>(m_pChart->plotArea().width());
    return width > 0 ? width : kUnlaidColumns;
}
