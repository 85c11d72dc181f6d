/*
 * InitInstance carries one run from start to end: it loads the stored port values, shows the
 * dialog until it closes, then saves the values on a worker thread. Stop signals are watched in
 * both phases, first by CStopSignals and then by RunUnlessStopped, and the first one seen is kept
 * in m_nStopSignal for the caller.
 */
#include "app/TerminalApp.h"

#include <QKeySequence>
#include <QShortcut>

#include "app/HelpWindow.h"
#include "app/StopSignals.h"
#include "app/TerminalDlg.h"
#include "app/ports/PortMap.h"
#include "framework/ModalWindows.h"

namespace {

constexpr const char* kSection = "COMMUNICATION";

}  // namespace

CTerminalApp::CTerminalApp(CProfile profile, QString scanList)
    : m_profile(std::move(profile)), m_strScanList(std::move(scanList))
{
}

bool CTerminalApp::InitInstance()
{
    LoadSettings();
    {
        // The inner block ends the dialog and its signal watcher before the save, so that
        // RunUnlessStopped is then the only reader of the stop signals.
        const CProfile& profile = m_profile;
        CTerminalDlg dlg([&profile](int nPort) { return MappedDevicePath(profile, nPort); });
        dlg.m_onHelp = ShowHelpWindow;
        dlg.m_strScanListAsked = m_strScanList;
        auto* pHelpKey = new QShortcut(QKeySequence::HelpContents, &dlg);
        QObject::connect(pHelpKey, &QShortcut::activated, &dlg, [&dlg] { dlg.m_onHelp(&dlg); });
        // Declared after dlg and so destroyed before it: the callback holds a reference to the
        // dialog.
        CStopSignals stopSignals([&dlg] {
            // Windows open over the dialog are cancelled first, then the dialog itself is closed.
            CancelModalWindowsOver(&dlg);
            static_cast<QDialog&>(dlg).reject();
        });
        dlg.DoModal();
        m_nStopSignal = stopSignals.Received();
    }
    // A destination that holds the profile's write up must not hold the stop signals with it.
    const int nSignal = RunUnlessStopped([this] { SaveSettings(); });
    // A signal that closed the window takes precedence over one that came during the save.
    if (m_nStopSignal == 0)
        m_nStopSignal = nSignal;
    return false;
}

void CTerminalApp::LoadSettings()
{
    m_nStoredPort = m_profile.GetProfileInt(kSection, "PORT", 0);
    m_nStoredBaudRate = m_profile.GetProfileInt(kSection, "BAUDRATE", 9600);
    // The cast keeps the low eight bits only, so a stored 264 would load as 8.
    m_nStoredByteSize = static_cast<std::uint8_t>(m_profile.GetProfileInt(kSection, "BYTESIZE", 8));
    m_nStoredParity = static_cast<std::uint8_t>(m_profile.GetProfileInt(kSection, "PARITY", 0));
    m_nStoredStopBits = static_cast<std::uint8_t>(m_profile.GetProfileInt(kSection, "STOPBITS", 0));
    m_bStoredDtrDsr = m_profile.GetProfileInt(kSection, "DTRDSR", 0);
    m_bStoredRtsCts = m_profile.GetProfileInt(kSection, "RTSCTS", 0);
    m_bStoredXonXoff = m_profile.GetProfileInt(kSection, "XONXOFF", 0);
}

void CTerminalApp::SaveSettings()
{
    // Runs on RunUnlessStopped's worker, which may still be writing after InitInstance returns on
    // a signal; this object must then last until the process ends. The keys must match those in
    // LoadSettings.
    m_profile.WriteProfileInt(kSection, "PORT", m_nStoredPort);
    m_profile.WriteProfileInt(kSection, "BAUDRATE", m_nStoredBaudRate);
    m_profile.WriteProfileInt(kSection, "BYTESIZE", m_nStoredByteSize);
    m_profile.WriteProfileInt(kSection, "PARITY", m_nStoredParity);
    m_profile.WriteProfileInt(kSection, "STOPBITS", m_nStoredStopBits);
    m_profile.WriteProfileInt(kSection, "DTRDSR", m_bStoredDtrDsr);
    m_profile.WriteProfileInt(kSection, "RTSCTS", m_bStoredRtsCts);
    m_profile.WriteProfileInt(kSection, "XONXOFF", m_bStoredXonXoff);
}
