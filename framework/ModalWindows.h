#pragma once
// Ending the modal windows that run over a window, so that it can be closed itself.
class QWidget;

// Cancels every modal window above `pWindow`, innermost first, as Esc would (a dialog's reject,
// any other window's close). Each returns from its own loop once control goes back to it.
void CancelModalWindowsOver(const QWidget* pWindow);
