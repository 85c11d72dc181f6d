// The main window's side of the tap: the tap's window, which its button "监听…" opens. The
// tap's ports are its own: a port the main window holds is refused there with the reason, as
// the main window refuses one the tap holds.
#include "app/TerminalDlg.h"
#include "app/tap/TapWnd.h"

void CTerminalDlg::OnTap()
{
    if (!m_pTapWnd) m_pTapWnd = new CTapWnd(m_devicePath, this);
    ShowInFront(m_pTapWnd);
}
