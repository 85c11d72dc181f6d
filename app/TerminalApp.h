#pragma once
// The application: reads the stored port values, runs the main window, writes them back.
#include <cstdint>

#include "framework/Profile.h"

class CTerminalApp {
public:
    // `scanList` is the scan list to open at the start, empty for the one last used.
    explicit CTerminalApp(CProfile profile, QString scanList = {});

    // Runs the whole program; returns when the main window has closed. A stop signal closes it
    // as Esc does, over any modal window open at the time.
    bool InitInstance();
    void LoadSettings();
    void SaveSettings();
    // The stop signal that closed the main window, or else one that came while the profile was
    // written, which then ended the wait for it; 0 when none came.
    int StopSignal() const { return m_nStopSignal; }

    // Only carried from the profile back to it: neither the port nor the sheet starts from them.
    int m_nStoredPort = 0;
    int m_nStoredBaudRate = 9600;
    std::uint8_t m_nStoredByteSize = 8;
    std::uint8_t m_nStoredParity = 0;
    std::uint8_t m_nStoredStopBits = 0;
    int m_bStoredDtrDsr = 0;
    int m_bStoredRtsCts = 0;
    int m_bStoredXonXoff = 0;

private:
    CProfile m_profile;
    QString m_strScanList;
    int m_nStopSignal = 0;
};
