/*
 * Shows and changes the latency and RS-485 settings of one device. ShowDevice sets the name, path
 * and open state that the later handlers work with, then fills the controls from the driver if the
 * port has the device open, or from the profile if not. A change made by the user is first written
 * to the profile under the device's name; on an open device it is then applied through the tuner
 * and the driver is read again, so the controls end up showing what the driver took.
 */
#include "app/devices/TuningPane.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/devices/DeviceTexts.h"
#include "app/ports/DeviceChoices.h"
#include "serial/AdapterLatency.h"
#include "serial/DeviceTuner.h"

namespace {

// Both delay boxes run from 0 to this; setValue clamps a greater delay to it.
constexpr int kMostDelayMs = 1000;

const QString kLowLatencyWhat = QString::fromUtf8("低延迟设置");
const QString kRs485What = QString::fromUtf8("RS-485 设置");

QLabel* NoteLabel(QWidget* pParent)
{
    auto* pLabel = new QLabel(pParent);
    pLabel->setWordWrap(true);
    pLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return pLabel;
}

QSpinBox* DelayBox(QWidget* pParent)
{
    auto* pBox = new QSpinBox(pParent);
    pBox->setRange(0, kMostDelayMs);
    pBox->setSuffix(QStringLiteral(" ms"));
    // Without this, typing 100 would save and apply 1, 10 and 100 in turn; now the value counts
    // once editing is finished.
    pBox->setKeyboardTracking(false);
    return pBox;
}

// "驱动读回：低延迟标志 开，延迟定时器 1 ms"; where the driver has neither, that it does not
// support them.
QString ReadBackText(const serial::CDriverFeatures& features)
{
    const bool bTimer = !features.m_strTimerFile.empty();
    const QString flag = DriverAnswerText(kLowLatencyWhat, features.m_nLowLatencyError);
    // Neither flag nor timer: the driver's answer alone is the text.
    if (!features.m_lowLatency && !bTimer)
        return flag;
    // With a timer but no flag, the refusal itself stands in the flag's place, before for example
    // a timer of 16 ms.
    const QString flagText = features.m_lowLatency
                                 ? (*features.m_lowLatency ? QString::fromUtf8("开") : QString::fromUtf8("关"))
                                 : flag;
    const QString timerText = bTimer ? QStringLiteral("%1 ms").arg(features.m_nTimerMs) : QString::fromUtf8("无");
    return QString::fromUtf8("驱动读回：低延迟标志 %1，延迟定时器 %2").arg(flagText, timerText);
}

}  // namespace

CTuningPane::CTuningPane(CProfile& profile, serial::CDeviceTuner& tuner, QWidget* pParent)
    : QGroupBox(QString::fromUtf8("所选设备"), pParent), m_profile(profile), m_tuner(tuner),
      m_pLatency(new QLabel(this)), m_pLowLatency(new QCheckBox(QString::fromUtf8("低延迟"), this)),
      m_pLowLatencyNote(NoteLabel(this)), m_pRs485Note(NoteLabel(this)), m_pCountsNote(NoteLabel(this))
{
    auto* pLayout = new QVBoxLayout(this);
    auto* pLatencyRow = new QFormLayout;
    pLatencyRow->addRow(QString::fromUtf8("延迟定时器:"), m_pLatency);
    pLayout->addLayout(pLatencyRow);
    m_pLowLatency->setToolTip(QString::fromUtf8("设置内核的低延迟标志 (ASYNC_LOW_LATENCY)，"
                                                "延迟定时器文件可写时把它设为 1 ms"));
    pLayout->addWidget(m_pLowLatency);
    pLayout->addWidget(m_pLowLatencyNote);
    pLayout->addWidget(MakeRs485());
    pLayout->addWidget(m_pRs485Note);
    pLayout->addWidget(m_pCountsNote);
    pLayout->addStretch(1);
    // The clicked signal comes from the user and not from setChecked, so filling the box does not
    // save it again.
    connect(m_pLowLatency, &QCheckBox::clicked, this, &CTuningPane::OnLowLatency);
    ShowDevice({}, {}, false);
}

QWidget* CTuningPane::MakeRs485()
{
    auto* pBox = new QGroupBox(QStringLiteral("RS-485"), this);
    auto* pForm = new QFormLayout(pBox);
    m_pRs485 = new QCheckBox(QString::fromUtf8("启用"), pBox);
    m_pRtsOnSend = new QCheckBox(QString::fromUtf8("发送时 RTS 为高"), pBox);
    m_pRtsAfterSend = new QCheckBox(QString::fromUtf8("发送后 RTS 为高"), pBox);
    m_pDelayBefore = DelayBox(pBox);
    m_pDelayAfter = DelayBox(pBox);
    m_pRxDuringTx = new QCheckBox(QString::fromUtf8("发送时也接收"), pBox);
    pForm->addRow(m_pRs485);
    pForm->addRow(m_pRtsOnSend);
    pForm->addRow(m_pRtsAfterSend);
    pForm->addRow(QString::fromUtf8("发送前延迟:"), m_pDelayBefore);
    pForm->addRow(QString::fromUtf8("发送后延迟:"), m_pDelayAfter);
    pForm->addRow(m_pRxDuringTx);
    for (QCheckBox* pCheck : {m_pRs485, m_pRtsOnSend, m_pRtsAfterSend, m_pRxDuringTx})
        connect(pCheck, &QCheckBox::clicked, this, &CTuningPane::OnRs485);
    // Unlike clicked, valueChanged is also raised by setValue, which is why ShowRs485 blocks
    // signals.
    for (QSpinBox* pDelay : {m_pDelayBefore, m_pDelayAfter})
        connect(pDelay, &QSpinBox::valueChanged, this, &CTuningPane::OnRs485);
    return pBox;
}

void CTuningPane::ShowDevice(const std::string& name, const std::string& path, bool bOpen)
{
    m_strName = name;
    m_strPath = path;
    m_bOpen = bOpen && !name.empty();
    setEnabled(!name.empty());
    m_pLowLatencyNote->clear();
    m_pRs485Note->clear();
    m_pCountsNote->clear();
    // The pane is disabled as a whole here, so the controls may keep the last device's values.
    if (name.empty()) {
        m_pLatency->setText(QString::fromUtf8("（选择一个设备）"));
        return;
    }
    m_pLatency->setText(LatencyText(serial::ReadLatencyTimerMs(serial::LatencyTimerFile(path))));
    // ShowDriver may have switched these off for the device shown before, and ShowKept does not
    // switch them on.
    m_pLowLatency->setEnabled(true);
    SetRs485Enabled(true);
    if (m_bOpen)
        ShowDriver();
    else
        ShowKept();
}

// A device the port does not have open is not opened to be looked at (an open raises DTR):
// what is kept for it is shown, and applied when the port opens it.
void CTuningPane::ShowKept()
{
    const serial::CDeviceTuning kept = ReadDeviceTuning(m_profile, m_strName);
    const QSignalBlocker blocker(m_pLowLatency);
    // A choice that was not kept shows as off.
    m_pLowLatency->setChecked(kept.m_lowLatency.value_or(false));
    ShowRs485(kept.m_rs485.value_or(serial::CRs485{}));
    m_pRs485Note->setText(QString::fromUtf8("设备未打开：这里的设置已保存，在端口打开它时应用；"
                                            "驱动的值在打开后读出。"));
}

// The values the driver gives back now; what it does not support is said once and its
// controls are off.
void CTuningPane::ShowDriver()
{
    const serial::CDriverFeatures features = m_tuner.Read();
    {
        const QSignalBlocker blocker(m_pLowLatency);
        // Low latency can come from the flag or from the timer: with the flag off or missing, a
        // timer already at kLowLatencyTimerMs still ticks the box.
        m_pLowLatency->setChecked(features.m_lowLatency.value_or(false) ||
                                  (features.m_nTimerMs == serial::kLowLatencyTimerMs));
    }
    const bool bTimer = !features.m_strTimerFile.empty();
    // Either of the two is enough to leave the switch usable.
    m_pLowLatency->setEnabled(features.m_lowLatency.has_value() || bTimer);
    m_pLowLatencyNote->setText(ReadBackText(features));
    m_pLatency->setText(LatencyText(features.m_nTimerMs));
    ShowRs485(features.m_rs485.value_or(serial::CRs485{}));
    SetRs485Enabled(features.m_rs485.has_value());
    // An error of 0 gives an empty text, which leaves the note blank.
    m_pRs485Note->setText(DriverAnswerText(kRs485What, features.m_nRs485Error));
    m_pCountsNote->setText(QString::fromUtf8(features.m_bLineCounts ? "线路错误计数显示在帧窗口" : "此驱动不提供计数"));
}

void CTuningPane::ShowRs485(const serial::CRs485& rs485)
{
    // Without the blockers a setValue that changes a delay would run OnRs485, which would save and
    // apply a half-filled form.
    const QSignalBlocker b1(m_pRs485), b2(m_pRtsOnSend), b3(m_pRtsAfterSend), b4(m_pDelayBefore),
        b5(m_pDelayAfter), b6(m_pRxDuringTx);
    m_pRs485->setChecked(rs485.m_bEnabled);
    m_pRtsOnSend->setChecked(rs485.m_bRtsOnSend);
    m_pRtsAfterSend->setChecked(rs485.m_bRtsAfterSend);
    m_pDelayBefore->setValue(int(rs485.m_nDelayBeforeMs));
    m_pDelayAfter->setValue(int(rs485.m_nDelayAfterMs));
    m_pRxDuringTx->setChecked(rs485.m_bRxDuringTx);
}

serial::CRs485 CTuningPane::Rs485Shown() const
{
    // Filled by position, so the order must follow the fields of CRs485. The casts lose nothing,
    // as the boxes start at 0.
    return {m_pRs485->isChecked(), m_pRtsOnSend->isChecked(), m_pRtsAfterSend->isChecked(),
            unsigned(m_pDelayBefore->value()), unsigned(m_pDelayAfter->value()), m_pRxDuringTx->isChecked()};
}

void CTuningPane::SetRs485Enabled(bool bEnabled)
{
    for (QWidget* pControl : std::initializer_list<QWidget*>{m_pRs485, m_pRtsOnSend, m_pRtsAfterSend,
                                                             m_pDelayBefore, m_pDelayAfter, m_pRxDuringTx})
        pControl->setEnabled(bEnabled);
}

void CTuningPane::OnLowLatency(bool bOn)
{
    // Saved first: if that fails, nothing is sent to the driver.
    if (!WriteLowLatency(m_profile, m_strName, bOn)) {
        m_pLowLatencyNote->setText(QString::fromUtf8("无法写入配置文件，这个选择没有保存"));
        return;
    }
    if (!m_bOpen)
        return;
    const serial::CTuneResult result = m_tuner.Apply({bOn, {}});
    // Must come before the refusals are written, because it replaces the note with the values read
    // back.
    ShowDriver();
    QStringList refusals;
    // ENOTTY is left out, as the text read back already tells of a flag the driver does not
    // support.
    if (result.m_nLowLatencyError != 0 && result.m_nLowLatencyError != ENOTTY)
        refusals << DriverAnswerText(kLowLatencyWhat, result.m_nLowLatencyError);
    if (result.m_bTimerRefused)
        refusals << QString::fromUtf8("延迟定时器文件不可写（需要 root 权限或 udev 规则）");
    if (!refusals.isEmpty())
        m_pLowLatencyNote->setText(refusals.join(QStringLiteral("\n")) + QStringLiteral("\n") + m_pLowLatencyNote->text());
    if (m_onTuned)
        m_onTuned();
}

void CTuningPane::OnRs485()
{
    // Taken before ShowDriver overwrites the controls; a change to one control sends all six
    // values.
    const serial::CRs485 wanted = Rs485Shown();
    if (!WriteRs485(m_profile, m_strName, wanted)) {
        m_pRs485Note->setText(QString::fromUtf8("无法写入配置文件，这些设置没有保存"));
        return;
    }
    if (!m_bOpen)
        return;
    const serial::CTuneResult result = m_tuner.Apply({{}, wanted});
    ShowDriver();
    // Set after ShowDriver, whose own note would otherwise hide the refusal.
    if (result.m_nRs485Error != 0)
        m_pRs485Note->setText(DriverAnswerText(kRs485What, result.m_nRs485Error));
    if (m_onTuned)
        m_onTuned();
}
