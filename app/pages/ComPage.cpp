/*
 * Edits a port's line settings on a copy: showing the page copies the port's record into the
 * page's own members and from there to the controls, and OK takes the same way back. Cancelling
 * therefore leaves the port's record untouched. m_pPort must be set before the page is shown.
 */
#include "app/pages/ComPage.h"

#include <QComboBox>

#include "app/ports/DeviceTip.h"
#include "app/ports/PortMap.h"
#include "framework/CodePage.h"
#include "res/ResourceIds.h"
#include "serial/SerialPort.h"

using namespace res;

CComPage::CComPage(std::function<std::string(int)> devicePath)
    : CPropertyPage(IDD_COM_PAGE), m_devicePath(std::move(devicePath))
{
}

void CComPage::DoDataExchange(CDataExchange* pDX)
{
    // The same calls serve both directions, chosen by UpdateData: false fills the controls, true
    // reads them.
    CPropertyPage::DoDataExchange(pDX);
    DDX_CBIndex(pDX, IDC_PORT, m_nPort);
    DDX_CBIndex(pDX, IDC_STOPBITS, m_nStopBits);
    DDX_Check(pDX, IDC_DTRDSR, m_bDtrDsr);
    DDX_CBIndex(pDX, IDC_PARITY, m_nParity);
    DDX_Check(pDX, IDC_RTSCTS, m_bRtsCts);
    DDX_Check(pDX, IDC_XONXOFF, m_bXonXoff);
    DDX_Check(pDX, IDC_DTR, m_bDTR);
    DDX_Check(pDX, IDC_RTS, m_bRTS);
    DDX_Text(pDX, IDC_BYTESIZE, m_nByteSize);
    DDX_Text(pDX, IDC_BAUDRATE, m_nBaudRate);
}

bool CComPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    static_cast<CPortSettings&>(*this) = *m_pPort;
    UpdateData(false);
    if (auto* pPortList = qobject_cast<QComboBox*>(GetDlgItem(IDC_PORT))) {
        connect(pPortList, &QComboBox::currentIndexChanged, this, &CComPage::ShowDeviceTip);
        // The signal was connected after UpdateData had set the index, so the first tooltip needs
        // this call.
        ShowDeviceTip(m_nPort);
    }
    ShowDevices();
    return true;
}

void CComPage::ShowDevices()
{
    auto* pPortList = qobject_cast<QComboBox*>(GetDlgItem(IDC_PORT));
    if (!m_pPortMap || !pPortList)
        return;
    for (int n = 0; n < pPortList->count(); ++n) {
        QString tip = PortTip(*m_pPortMap, n);
        if (n == m_nFailedPort && !m_strFailure.isEmpty())
            tip += QStringLiteral("\n\n") + m_strFailure;
        pPortList->setItemData(n, tip, Qt::ToolTipRole);
        QFont font = pPortList->font();
        font.setBold(m_pPortMap->HasUsableDevice(n));
        pPortList->setItemData(n, font, Qt::FontRole);
    }
}

void CComPage::ShowDeviceTip(int nPort)
{
    // The index is -1 when the list has no choice.
    if (m_devicePath && nPort >= 0)
        GetDlgItem(IDC_PORT)->setToolTip(FromCodePage(m_devicePath(nPort)));
}

void CComPage::OnOK()
{
    // If a control does not read, the page stays open and the port keeps its settings.
    if (!UpdateData(true))
        return;
    static_cast<CPortSettings&>(*m_pPort) = *this;
    CPropertyPage::OnOK();
}
