#pragma once
// A small live plot of one register over time, with the choice of slave, register and sign.
#include <QWidget>

#include <deque>
#include <functional>

#include "polling/PollLog.h"

class QChartView;
class QCheckBox;
class QLineSeries;
class QSpinBox;
class QValueAxis;

class CRegisterPlot : public QWidget {
public:
    explicit CRegisterPlot(QWidget* pParent = nullptr);

    polling::SeriesChoice Choice() const;
    // Draws `points`; the time axis is seconds since the first of them.
    void Show(const std::deque<polling::SeriesPoint>& points);

    // `changed` is called with the new choice whenever the user changes it.
    void OnChoiceChanged(std::function<void(const polling::SeriesChoice&)> changed);

private:
    QSpinBox* m_pSlave = nullptr;
    QSpinBox* m_pRegister = nullptr;
    QCheckBox* m_pSigned = nullptr;
    QLineSeries* m_pSeries = nullptr;
    QValueAxis* m_pTime = nullptr;
    QValueAxis* m_pValue = nullptr;
    std::size_t m_nShown = 0;
    std::int64_t m_nLastShownNs = -1;
    std::function<void(const polling::SeriesChoice&)> m_fnChanged;
};
