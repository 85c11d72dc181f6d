#pragma once
// The save-as dialog and the text file that the receive view is saved to.
#include <optional>

#include <QString>
#include <QStringList>

#include "framework/TextFile.h"

class QWidget;

// No filter and no initial name; starts in the home directory, later in the folder of the last
// file chosen; asks before an existing file is overwritten; a name without an extension gets
// `defaultExt`. Nothing when the user cancels.
std::optional<QString> GetSaveFileName(QWidget* pParent, const QString& defaultExt);

struct SaveChoice {
    QString m_strPath;
    int m_nFilter = 0;  // the index of the file type chosen
};

// The same with file types, as name filters ("CSV 文件 (*.csv)"), the first chosen at first; a
// name without an extension gets the chosen type's.
std::optional<SaveChoice> GetSaveFileChoice(QWidget* pParent, const QStringList& filters);
