/*
 * Brings up the main window on a pseudo-terminal for a bench and reads back what its receive list
 * shows. RunWindowBench is the frame: it makes the application, then the window, and passes the
 * window to the measuring function. The other helpers work on a dialog that is already running,
 * decoding the last row of its list to learn how much arrived and which bytes.
 */
#include "BenchWindow.h"

#include <algorithm>
#include <cstdio>

#include <QApplication>
#include <QLineEdit>

#include "codec/RecvRows.h"
#include "framework/Controls.h"
#include "res/ResourceIds.h"
#include "framework/ReportList.h"

namespace bench {

std::unique_ptr<CBenchWindow> StartBenchWindow()
{
    auto pWindow = std::make_unique<CBenchWindow>();
    if (!pWindow->m_pty.IsValid() || !pWindow->m_fixture.m_configDir.isValid()) {
        std::fprintf(stderr, "bench: no pseudo-terminal or no configuration directory\n");
        return nullptr;
    }
    pWindow->m_pDlg = pWindow->m_fixture.StartWindow();
    if (!pWindow->m_pDlg->m_port.IsOpen()) {
        std::fprintf(stderr, "bench: COM1 did not open on %s\n", pWindow->m_pty.SlaveName().c_str());
        return nullptr;
    }
    return pWindow;
}

int RunWindowBench(int argc, char** argv, const std::function<bool(CBenchWindow&)>& measure)
{
    // Must come before QApplication, which picks its platform while it is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Declared after the application, so the window is destroyed first.
    const auto pWindow = StartBenchWindow();
    return pWindow && measure(*pWindow) ? 0 : 1;
}

bool StartContinuous(CTerminalDlg& dlg, int nIntervalMs)
{
    // The interval dialog is the one modal dialog the button opens.
    WhenModal<CDialog>([nIntervalMs](CDialog* pDlg) {
        if (auto* pEdit = qobject_cast<QLineEdit*>(pDlg->GetDlgItem(res::IDC_INTERVAL)))
            pEdit->setText(QString::number(nIntervalMs));
        pDlg->OnOK();
    });
    // The answer to the dialog must be arranged before this call, which opens it.
    dlg.OnContinuousSend();
    return dlg.IsContinuousSending();
}

std::int64_t ViewTotal(const CTerminalDlg& dlg)
{
    const int nRows = dlg.m_listRecv->GetItemCount();
    if (nRows == 0)
        return 0;
    const std::string address = dlg.m_listRecv->GetItemText(nRows - 1, codec::kColAddress);
    const std::string hex = dlg.m_listRecv->GetItemText(nRows - 1, codec::kColHex);
    // A row of n bytes has a hex text of 3n + (16 - n) characters.
    const auto nRowBytes = static_cast<std::int64_t>((hex.size() - codec::kRowBytes) / 2);
    // The address is read as hex. A last row at 20 with 5 bytes has 15 + 11 = 26 characters of hex
    // text; (26 - 16) / 2 is 5, and 32 + 5 gives 37.
    return std::stoll(address, nullptr, 16) + nRowBytes;
}

std::string LastRowBytes(const CTerminalDlg& dlg)
{
    const int nRows = dlg.m_listRecv->GetItemCount();
    std::string bytes;
    if (nRows == 0)
        return bytes;
    const std::string hex = dlg.m_listRecv->GetItemText(nRows - 1, codec::kColHex);
    // Each byte takes a space and two digits; a second space where a digit belongs marks the end
    // of a short row. The length test comes first, so the indexes stay inside the text.
    for (std::size_t i = 0; i + 3 <= hex.size() && hex[i] == ' ' && hex[i + 1] != ' '; i += 3)
        bytes += static_cast<char>(std::stoi(hex.substr(i + 1, 2), nullptr, 16));
    return bytes;
}

bool EndsWithPattern(const CTerminalDlg& dlg, std::int64_t nTotal)
{
    const std::string lastRow = LastRowBytes(dlg);
    std::string tail;
    // Covers as many offsets before nTotal as the row has bytes, never starting below 0: a total
    // of 37 and a row of 5 give offsets 32 to 36.
    for (auto i = nTotal - std::min<std::int64_t>(nTotal, std::int64_t(lastRow.size())); i < nTotal; ++i)
        tail += char(PatternByte(i));
    return lastRow == tail && dlg.m_nRecvCount == ViewTotal(dlg);
}

}  // namespace bench
