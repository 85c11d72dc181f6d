#pragma once
// A small live plot of one register over time, with the choice of slave, register and sign.
#include <QList>
#include <QPointF>
#include <QWidget>

#include <deque>
#include <functional>

#include "app/pollview/ReducedSeries.h"
#include "polling/PollLog.h"

class QChart;
class QCheckBox;
class QLineSeries;
class QSpinBox;
class QValueAxis;

class CRegisterPlot : public QWidget {
public:
    explicit CRegisterPlot(QWidget* pParent = nullptr);

    polling::CSeriesChoice Choice() const;
    // Draws `points`, the series as it stands now: of those shown before, the oldest may be
    // gone and newer ones come. Draws only what changed, at most two points per pixel column;
    // draws them all anew once the user changed the choice. The time axis is seconds since the
    // first point drawn anew.
    void Show(const std::deque<polling::CSeriesPoint>& points);

    // `changed` is called with the new choice whenever the user changes it.
    void OnChoiceChanged(std::function<void(const polling::CSeriesChoice&)> changed);

private:
    void Draw(const plot::SeriesEdit& edit);
    void SetRanges(const std::deque<polling::CSeriesPoint>& points);
    QPointF ToPlot(const polling::CSeriesPoint& point) const;
    QList<QPointF> ToPlot(const std::vector<polling::CSeriesPoint>& points) const;
    int PixelColumns() const;

    QSpinBox* m_pSlave = nullptr;
    QSpinBox* m_pRegister = nullptr;
    QCheckBox* m_pSigned = nullptr;
    QChart* m_pChart = nullptr;
    QLineSeries* m_pSeries = nullptr;
    QValueAxis* m_pTime = nullptr;
    QValueAxis* m_pValue = nullptr;
    plot::CReducedSeries m_reduced;
    std::function<void(const polling::CSeriesChoice&)> m_fnChanged;
};
