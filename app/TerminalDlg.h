#pragma once
// The main window: the send text and its history, the check-value tools, the receive view with
// its counters, and the port it all runs on. Everything happens in handlers on the UI thread.
#include <functional>
#include <memory>
#include <string>

#include <QElapsedTimer>
#include <QString>

#include "app/ReceivePace.h"
#include "app/frames/FrameFeed.h"
#include "app/ports/PortMap.h"
#include "codec/RecvRows.h"
#include "codec/SendText.h"
#include "framework/Dialog.h"
#include "serial/SerialPort.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSocketNotifier;
class QTimer;
class CListCtrl;
class CRecvView;
class CFrameWnd;
class CDeviceWnd;
class CFinderWnd;
class CTapWnd;
class CScanWnd;
class CDevicePage;
class CComPage;
class CPortWatch;

class CTerminalDlg : public CDialog {
public:
    // `devicePath` turns a port index (0 = COM1) into the device the port opens.
    explicit CTerminalDlg(std::function<std::string(int)> devicePath, QWidget* pParent = nullptr);
    ~CTerminalDlg() override;

    static constexpr int kRecvTimer = 1;
    static constexpr int kSendTimer = 2;
    static constexpr unsigned kRecvPeriodMs = 100;
    static constexpr int kDrainChunk = 255;
    static constexpr int kDrainStop = 512;
    static constexpr int kMaxSendChars = 256;
    static constexpr int kSendCountModulo = 10000;
    // While the port settings sheet is open, the devices present are looked at this often.
    static constexpr int kDeviceWatchMs = 1000;
    // Room for the echo of the longest text the send buffer holds plus one full drain.
    static constexpr int kRecvBufSize = codec::kSendBufSize + kDrainStop + kDrainChunk;

    CSerialPort m_port;
    // The devices present and the COM numbers PORTS gives them.
    CPortMap m_portMap{CProfile(ProfilePath())};
    // The port index whose last open failed, and why in words; -1 and empty after a success.
    int m_nFailedPort = -1;
    QString m_strOpenFailure;
    bool m_bInitDone = false;
    int m_nRecvCount = 0;
    codec::RecvRowState m_rows;
    int m_nRecvLen = 0;
    unsigned char m_sendBuf[codec::kSendBufSize] = {};
    unsigned char m_recvBuf[kRecvBufSize] = {};

    QComboBox* m_cboChannel = nullptr;
    QLineEdit* m_editRecvCount = nullptr;
    QComboBox* m_cboHistory = nullptr;
    QPlainTextEdit* m_editSend = nullptr;
    QComboBox* m_cboCheck = nullptr;
    CListCtrl* m_listRecv = nullptr;
    QPushButton* m_btnContinuous = nullptr;
    QPushButton* m_btnContinue = nullptr;
    QPushButton* m_btnPause = nullptr;
    QPushButton* m_btnFrames = nullptr;  // "帧(&F)", below the template's buttons
    // The line log, fed from the port whether the frame window shows or not.
    frames::CFrameFeed m_frameFeed;
    CFrameWnd* m_pFrameWnd = nullptr;  // made when first asked for
    QPushButton* m_btnDevices = nullptr;  // "设备…", below "帧(&F)"
    CDeviceWnd* m_pDeviceWnd = nullptr;   // made when first asked for
    QPushButton* m_btnFinder = nullptr;   // "查找…", below "设备…"
    CFinderWnd* m_pFinderWnd = nullptr;   // made when first asked for; the port is its own
                                          // while it searches
    QPushButton* m_btnTap = nullptr;      // "监听…", below "轮询表…"
    CTapWnd* m_pTapWnd = nullptr;         // made when first asked for
    QPushButton* m_btnScan = nullptr;     // "轮询表…", below "查找…"
    CScanWnd* m_pScanWnd = nullptr;       // made when first asked for, or at the start for
                                          // the list last used
    // The scan list to open at the start, in its window; when empty, the one last opened or
    // saved opens there without showing.
    QString m_strScanListAsked;
    bool m_bSendWaits = false;            // a send waits for the master to leave the line

    std::string m_strSend;
    int m_nSendCount = 0;
    std::string m_strValue;
    int m_bShowSend = 0;

    // Message-table handlers.
    void OnComSetup();
    void OnSend();
    void OnPause();
    void OnContinue();
    void OnContinuousSend();
    void OnChangeSendText();
    void OnAddCheckValue();
    void OnSave();
    void OnClear();
    void OnSelectHistory();
    void OnFrames();
    void OnDevices();
    void OnFinder();
    void OnTap();
    void OnScan();

    // Always true: a read that fails counts as nothing received, so there is nothing to report.
    bool DrainPort();
    unsigned char* ParseSendText(int* pCount);
    bool IsContinuousSending() const;

    // Called when the user asks for help (F1, the sheet's Help button), with the window the
    // help belongs to: a modal sheet leaves only its own children usable.
    std::function<void(QWidget*)> m_onHelp;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnTimer(int nIDEvent) override;
    void OnSize(int nType, int cx, int cy) override;

private:
    void InsertColumns();
    void WidenToShowColumns();
    void ReceiveTick();
    void FollowUp();
    void ShowReceived();
    void AddToHistory();
    void StopContinuousSend();
    void ShowOpenResult(bool bOpen);
    void ShowFailure(const QString& text);
    void OnPortLost();
    void OnPortReopened();
    static void FitDropDownList(QComboBox* pCombo, int nHeight);
    // The buttons below the template's, which open the other windows.
    void AddButtons();
    // Shows one of the windows this one opens, in front and taking the keys.
    static void ShowInFront(QWidget* pWnd);
    void StartLineTick();
    // The port applies at each open the device settings the profile keeps for its device.
    void ChooseDeviceTuning();
    // The scan list's window, made when first asked for.
    CScanWnd& ScanWindow();
    void OpenScanListAtStart();
    // Whether a send must wait for the master's exchange to end; it goes once the line is free.
    bool SendMustWait();
    // A send went out beside the master's: its pause follows it.
    void OnSentBeside();
    // Whether the master waits for a reply to a request or a write: it reads the port itself.
    bool ScanWaits() const;
    // The finder has left the port open at the user's settings or at found ones.
    void OnPortSetByFinder();
    // A device window over `pParent`, its settings changes followed by the frame rules.
    CDeviceWnd* MakeDeviceWnd(QWidget* pParent);
    // The sheet's device page opens a device window of its own, modal over the sheet.
    void ConnectDevicePage(CDevicePage& devicePage, CComPage& comPage);
    void OnLineTick();
    // Takes the port's chunks into the line log; true when any came.
    bool TakeLineChunks();
    // The ticks rest while the line is silent and nothing is due; the port wakes them.
    void OnLineWake();
    void WakeTicks();
    void RestReceiveTick();
    void RestLineTick();
    // The frame rules of the opened port's settings and adapter.
    void SetFrameRules();

    // Also held by m_port to open by; this copy names any port index, for the COM page's tip.
    std::function<std::string(int)> m_devicePath;
    std::unique_ptr<CRecvView> m_pRecvView;
    // Gives the port up when its device goes away and opens it again when it is back.
    CPortWatch* m_pPortWatch = nullptr;
    // The receive ticks between those of timer 1, which keeps its period meanwhile.
    std::unique_ptr<QTimer> m_pEarlyTick;
    CReceivePace m_pace{kRecvPeriodMs};
    bool m_bPaused = false;
    // Readable when bytes came while a tick rests, or the port's device hung up.
    std::unique_ptr<QSocketNotifier> m_pLineWake;
    QElapsedTimer m_paceClock;
    bool m_bInSend = false;
    // The port's chunks are taken into the log this often while the line brings them or the log
    // waits for time to pass; while the frame window shows, every time it redraws, and
    // each tick refreshes it.
    static constexpr int kLinePeriodMs = 200;
    std::unique_ptr<QTimer> m_pLineTimer;
    bool m_bLineRests = false;  // stopped until the line wakes it
};
