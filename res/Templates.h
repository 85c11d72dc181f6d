#pragma once
// The four dialog templates of the program, each defined in a file of its own.
#include "res/Template.h"

namespace res {

extern const DialogTemplate kMainDialog;      // 102, the main window
extern const DialogTemplate kComPage;         // 130, the COM page of the port settings sheet
extern const DialogTemplate kIntervalDialog;  // 133, the continuous-send interval
extern const DialogTemplate kSocketPage;      // 134, the SOCKET page of the port settings sheet

}  // namespace res
