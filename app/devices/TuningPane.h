#pragma once
// The chosen device's own settings in the device window: its latency timer and the frame gap it
// forces, the switch "低延迟", and the RS-485 settings. A change is kept under the device's
// stable name at once; on the device the port has open it is also applied at once and read
// back, on any other it is applied when the port next opens it.
#include <functional>
#include <string>

#include <QGroupBox>

#include "serial/DeviceTuning.h"

class CProfile;
class QCheckBox;
class QLabel;
class QSpinBox;
namespace serial {
class CDeviceTuner;
}

class CTuningPane : public QGroupBox {
public:
    CTuningPane(CProfile& profile, serial::CDeviceTuner& tuner, QWidget* pParent);

    // `name`: the stable name the settings are kept under; `path`: the device's path;
    // `bOpen`: the port has this device open. An empty name shows no device.
    void ShowDevice(const std::string& name, const std::string& path, bool bOpen);

    // Called after a change was applied to the open port (its latency may have changed).
    std::function<void()> m_onTuned;

    QCheckBox* LowLatency() const { return m_pLowLatency; }
    QCheckBox* Rs485Enabled() const { return m_pRs485; }
    QLabel* LowLatencyNote() const { return m_pLowLatencyNote; }
    QLabel* Rs485Note() const { return m_pRs485Note; }
    QLabel* CountsNote() const { return m_pCountsNote; }
    QLabel* Latency() const { return m_pLatency; }

private:
    QWidget* MakeRs485();
    void OnLowLatency(bool bOn);
    void OnRs485();
    void ShowKept();
    void ShowDriver();
    void ShowRs485(const serial::CRs485& rs485);
    serial::CRs485 Rs485Shown() const;
    void SetRs485Enabled(bool bEnabled);

    CProfile& m_profile;
    serial::CDeviceTuner& m_tuner;
    std::string m_strName;
    std::string m_strPath;
    bool m_bOpen = false;
    QLabel* m_pLatency = nullptr;
    QCheckBox* m_pLowLatency = nullptr;
    QLabel* m_pLowLatencyNote = nullptr;
    QCheckBox* m_pRs485 = nullptr;
    QCheckBox* m_pRtsOnSend = nullptr;
    QCheckBox* m_pRtsAfterSend = nullptr;
    QSpinBox* m_pDelayBefore = nullptr;
    QSpinBox* m_pDelayAfter = nullptr;
    QCheckBox* m_pRxDuringTx = nullptr;
    QLabel* m_pRs485Note = nullptr;
    QLabel* m_pCountsNote = nullptr;  // whether the driver counts line faults
};
