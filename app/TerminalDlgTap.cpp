// The main window's side of the tap: the button "监听…" below "轮询表…", which opens the tap's
// window. The tap's ports are its own: a port the main window holds is refused there with the
// reason, as the main window refuses one the tap holds.
#include "app/TerminalDlg.h"
#include "app/tap/TapWnd.h"

namespace {

// The same kind and width as "轮询表…", one gap below it.
const res::Control kTapButton = {-1, res::Kind::Button, res::kTabStop, "监听…", {281, 192, 39, 12}};

}  // namespace

void CTerminalDlg::MakeTapButton()
{
    m_btnTap = AddButton(kTapButton, &CTerminalDlg::OnTap);
}

void CTerminalDlg::OnTap()
{
    if (!m_pTapWnd) m_pTapWnd = new CTapWnd(m_devicePath, this);
    ShowInFront(m_pTapWnd);
}
