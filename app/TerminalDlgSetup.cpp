// The port settings sheet of the main window and the status caption it leaves.
#include "app/PortWatch.h"
#include "app/StatusTitle.h"
#include "app/TerminalDlg.h"
#include "app/devices/DeviceWnd.h"
#include "app/pages/ComPage.h"
#include "app/pages/DevicePage.h"
#include "app/pages/SocketPage.h"
#include "app/ports/OpenFailure.h"
#include "devices/OpenReason.h"
#include "framework/PropertySheet.h"

#include <QTimer>

void CTerminalDlg::OnComSetup()
{
    m_portMap.Refresh();
    CPropertySheet sheet(this);
    CComPage comPage(m_devicePath);
    comPage.m_pPort = &m_port;
    sheet.AddPage(&comPage);
    comPage.m_pPortMap = &m_portMap;
    comPage.m_nFailedPort = m_nFailedPort;
    comPage.m_strFailure = m_strOpenFailure;
    CSocketPage socketPage;
    sheet.AddPage(&socketPage);
    CDevicePage devicePage(m_portMap);
    devicePage.ShowFailure(m_strOpenFailure);
    sheet.AddPage(&devicePage);
    ConnectDevicePage(devicePage, comPage);
    // Devices come and go while the sheet is open; its lists follow.
    QTimer deviceWatch;
    QObject::connect(&deviceWatch, &QTimer::timeout, [&] {
        if (m_portMap.Refresh()) {
            comPage.ShowDevices();
            devicePage.ShowDevices();
        }
    });
    deviceWatch.start(kDeviceWatchMs);
    if (m_onHelp)
        sheet.SetHelpHandler([this, &sheet] { m_onHelp(&sheet); });
    if (sheet.DoModal() != res::IDOK)
        return;
    bool bOpen = m_port.Open() != 0;
    // A UART node without hardware opens but never carries a byte: it counts as not opened.
    if (bOpen && devices::IsUartWithoutHardware(m_port.DevicePath())) {
        m_port.Close();
        bOpen = false;
    }
    ShowOpenResult(bOpen);
    SetFrameRules();
    m_pPortWatch->Follow();
    // A new port: a tick is due to look at it.
    WakeTicks();
    if (m_pDeviceWnd)
        m_pDeviceWnd->ShowDevices();
}

// The caption, and where the COM button's tooltip, the port's item and the device page find
// why it failed; after a success the button's tooltip says how the device was taken, where
// that is worth knowing.
void CTerminalDlg::ShowOpenResult(bool bOpen)
{
    SetWindowText(bOpen ? StatusTitle(m_port) : OpenFailedTitle());
    ShowFailure(bOpen ? QString() : OpenFailureText(m_port));
    if (bOpen)
        GetDlgItem(res::ID_COM_SETUP)->setToolTip(OpenNoteText(m_port));
}

void CTerminalDlg::OnPortLost()
{
    SetWindowText(OpenFailedTitle());
    ShowFailure(DeviceLostText(m_port.DevicePath()));
}

void CTerminalDlg::OnPortReopened()
{
    ShowOpenResult(true);
    SetFrameRules();
    WakeTicks();
}

void CTerminalDlg::ShowFailure(const QString& text)
{
    m_nFailedPort = text.isEmpty() ? -1 : m_port.m_nPort;
    m_strOpenFailure = text;
    GetDlgItem(res::ID_COM_SETUP)->setToolTip(text);
}
