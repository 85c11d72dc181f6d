#pragma once
// The tap's window (监听): two ports A and B, the line settings both take, the master's side,
// start and stop, what the tap is doing, and the frame window on the tap's own log. The
// forwarding runs in the ports' reading threads; this window only records and shows.
#include <functional>
#include <memory>
#include <string>

#include <QWidget>

#include "app/tap/TapFeed.h"
#include "serial/LineTap.h"

class CFrameWnd;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

class CTapWnd : public QWidget {
public:
    static constexpr int kIntakeMs = 20;
    static constexpr int kWatchMs = 250;

    // `devicePath` turns a COM number's index into its device, as the main window maps it.
    CTapWnd(std::function<std::string(int)> devicePath, QWidget* pParent);
    ~CTapWnd() override;

    void OnStart();
    void OnStop();
    bool IsRunning() const { return m_link != nullptr; }
    QString StatusText() const;

    QComboBox* m_cboA = nullptr;
    QComboBox* m_cboB = nullptr;
    QComboBox* m_cboBaud = nullptr;
    QComboBox* m_cboMaster = nullptr;
    QPushButton* m_btnStart = nullptr;
    CFrameWnd* m_pFrameWnd = nullptr;

private:
    QWidget* MakeControls();
    std::string PathOf(const QComboBox* pCombo) const;
    void Intake();
    void OnWatch();
    void ShowState();

    std::function<std::string(int)> m_fnDevicePath;
    tap::CTapFeed m_feed;
    // The ports outlive the tap that uses them.
    std::unique_ptr<CSerialPort> m_pA;
    std::unique_ptr<CSerialPort> m_pB;
    std::unique_ptr<serial::CLineTap> m_link;
    QLabel* m_pState = nullptr;
    QTimer* m_pIntake = nullptr;
    QTimer* m_pRefresh = nullptr;  // the frame window's, while the tap runs
    QTimer* m_pWatch = nullptr;
    QString m_strRefusal;
};
