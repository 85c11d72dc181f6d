#pragma once
// The program around its main window: the command line, Qt's own translations, the run and the
// way out.
#include <optional>

class QApplication;

// What the command line asks of its own (its help, its version), answered on standard output
// before any window or display is needed; nothing when the window is to run.
std::optional<int> AnswerCommandLine(int& argc, char** argv);

// Runs the program on `app` and returns the exit status: 1 with a message for an argument that
// neither Qt nor the program knows, 0 once the window has closed. A run that a stop signal
// ended ends the process by that signal, after the profile is written.
int RunProgram(QApplication& app);
