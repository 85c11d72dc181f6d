/*
 * Exchanges the interval between the dialog's field and m_nInterval through the framework's data
 * exchange.
 */
#include "app/pages/IntervalDlg.h"

#include "res/ResourceIds.h"

CIntervalDlg::CIntervalDlg(QWidget* pParent) : CDialog(res::IDD_INTERVAL, pParent) {}

void CIntervalDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, res::IDC_INTERVAL, m_nInterval);
}
