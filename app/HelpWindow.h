#pragma once
// The help window: how to write send texts and check values, where the settings live, and how
// to get access to serial ports.
class QWidget;

// Opens the help window over `pParent`, or raises it when it is open already. The window is
// not modal and belongs to `pParent`: it closes with it, and it stays usable while `pParent`
// is the modal window. Opened from another window, the open help window moves over to it.
void ShowHelpWindow(QWidget* pParent);
