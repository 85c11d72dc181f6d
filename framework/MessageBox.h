#pragma once
// The framework's message box: the application's name as caption, the text as given, one OK
// button, over the active window. Modal; returns when the user has closed it.
#include <QString>

enum class MbIcon { Exclamation, Stop, Information, Question };

// Returns IDOK.
int AfxMessageBox(const QString& text, MbIcon icon = MbIcon::Exclamation);
