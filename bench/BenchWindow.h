#pragma once
// The main window on the offscreen platform with COM1 on a pty: a private configuration
// directory whose PORTS section maps COM1 to the pty and every other port to a missing path,
// and the start-up sheet confirmed. Plus what the receive figures read back from its view.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "AppFixture.h"

namespace bench {

// The window tests' own set-up: a private configuration whose PORTS maps COM1 to a pty.
struct CBenchWindow {
    CAppFixture m_fixture;
    CPtyPair& m_pty = m_fixture.m_pty;
    std::unique_ptr<CTestTerminalDlg> m_pDlg;
};

// Started with its sheet confirmed; nullptr with a message on stderr when COM1 did not open.
std::unique_ptr<CBenchWindow> StartBenchWindow();

// The main of a bench on the window: the offscreen platform unless another is asked for, the
// application, the window started; then `measure`. 1 when the window did not start or
// `measure` failed, else 0.
int RunWindowBench(int argc, char** argv, const std::function<bool(CBenchWindow&)>& measure);

// Starts continuous sending at `nIntervalMs`, answering the interval dialog; true once it runs.
bool StartContinuous(CTerminalDlg& dlg, int nIntervalMs);

// The bytes the view accounts for: the address of its last row plus that row's length.
std::int64_t ViewTotal(const CTerminalDlg& dlg);
// The bytes of the view's last row, read back from its hex text.
std::string LastRowBytes(const CTerminalDlg& dlg);
// True when the view's last row holds the pattern's bytes up to stream offset `nTotal` and the
// receive counter agrees with the view.
bool EndsWithPattern(const CTerminalDlg& dlg, std::int64_t nTotal);

// The byte the peer sends at stream offset `n`; 251 is prime, so rows of 16 never repeat it.
// Its last value is FF, which the driver doubles while it marks line errors: every stream
// carries the marking's cost.
inline unsigned char PatternByte(std::int64_t n)
{
    const auto value = n % 251;
    return static_cast<unsigned char>(value == 250 ? 0xFF : value);
}

}  // namespace bench
