// The main window's side of the device window, which its button "设备…" opens (and the sheet's
// device page), and the device settings the port applies at each open, as the profile keeps
// them under the device's stable name.
#include <memory>

#include "app/TerminalDlg.h"
#include "app/devices/DeviceWnd.h"
#include "app/devices/TuningPane.h"
#include "app/pages/ComPage.h"
#include "app/pages/DevicePage.h"
#include "app/ports/DeviceChoices.h"

void CTerminalDlg::ChooseDeviceTuning()
{
    m_port.Tuner().SetChoices([this](const std::string& path) {
        return ReadDeviceTuning(m_portMap.Profile(), SettingsName(m_portMap, path));
    });
}

CDeviceWnd* CTerminalDlg::MakeDeviceWnd(QWidget* pParent)
{
    auto* pWnd = new CDeviceWnd(m_portMap, m_port.Tuner(), pParent);
    pWnd->Tuning()->m_onTuned = [this] { SetFrameRules(); };
    return pWnd;
}

void CTerminalDlg::OnDevices()
{
    if (!m_pDeviceWnd)
        m_pDeviceWnd = MakeDeviceWnd(this);
    else
        m_pDeviceWnd->ShowDevices();
    ShowInFront(m_pDeviceWnd);
}

void CTerminalDlg::ConnectDevicePage(CDevicePage& devicePage, CComPage& comPage)
{
    devicePage.m_onDevices = [this, &devicePage, &comPage](QWidget* pParent) {
        const std::unique_ptr<CDeviceWnd> pWnd(MakeDeviceWnd(pParent));
        pWnd->exec();
        m_portMap.Refresh();
        comPage.ShowDevices();
        devicePage.ShowDevices();
    };
}
