#pragma once
// The program around its main window: the command line, Qt's own translations, the run and the
// way out.
#include <optional>
#include <string>

class QApplication;

// Reads the whole command line before any application object is made. Returns the exit
// status when the program ends here: 0 after printing the help or the version on standard
// output, 1 with a message on standard error for anything else on the line. Nothing when the
// window is to run; `strScanList` is then the scan list asked for, empty when none is.
std::optional<int> AnswerCommandLine(int argc, char** argv, std::string& strScanList);

// Runs the window on `app`, with the scan list in `strScanList` open when one is asked for, and
// returns 0 once it has closed. A run that a stop signal ended ends the process by that signal,
// after the profile is written.
int RunProgram(QApplication& app, const std::string& strScanList = {});
