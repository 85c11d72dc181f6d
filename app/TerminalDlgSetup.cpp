// The port settings sheet of the main window and the status caption it leaves.
#include "app/StatusTitle.h"
#include "app/TerminalDlg.h"
#include "app/pages/ComPage.h"
#include "app/pages/SocketPage.h"
#include "framework/PropertySheet.h"

void CTerminalDlg::OnComSetup()
{
    m_portMap.Refresh();
    CPropertySheet sheet(this);
    CComPage comPage(m_devicePath);
    comPage.m_pPort = &m_port;
    sheet.AddPage(&comPage);
    CSocketPage socketPage;
    sheet.AddPage(&socketPage);
    if (m_onHelp)
        sheet.SetHelpHandler([this, &sheet] { m_onHelp(&sheet); });
    if (sheet.DoModal() != res::IDOK)
        return;
    SetWindowText(m_port.Open() ? StatusTitle(m_port) : OpenFailedTitle());
}
