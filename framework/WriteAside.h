#pragma once
// Save and export write their file aside from the windows: on a thread of their own, while the
// windows, their timers and the stop signals go on. One such write runs at a time.
#include <QString>

#include "framework/FileWriter.h"

class QWidget;

enum class EWriteEnd { kWritten, kFailed, kCancelled, kRefused };

// Writes `content` to `path` and returns when the write has ended. Beyond a second a progress
// window over `pWindow` shows how far it got and can cancel it. A file error is reported as
// Save reports it, and so is a destination that takes nothing for five seconds; a cancelled
// write leaves the file as it was and says nothing. A write given up on, whose destination
// does not even let it stop, is left to end on its own.
EWriteEnd WriteFileAside(QWidget* pWindow, const QString& path, FileContent content);

// True, after telling the user, while a write runs: a second one must not start.
bool RefusedWhileWriting();

// Cancels the running write that `pWindow` or a window it owns started; any, for nullptr.
void CancelFileWrites(const QWidget* pWindow = nullptr);
