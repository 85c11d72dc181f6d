#pragma once
// The save-as dialog and the text file that the receive view is saved to.
#include <optional>

#include <QString>

#include "framework/TextFile.h"

class QWidget;

// No filter and no initial name; starts in the home directory, later in the folder of the last
// file chosen; asks before an existing file is overwritten; a name without an extension gets
// `defaultExt`. Nothing when the user cancels.
std::optional<QString> GetSaveFileName(QWidget* pParent, const QString& defaultExt);
