#include "framework/FileDialog.h"

#include <QDir>
#include <QFileDialog>

namespace {

// Where the next save dialog starts: the home directory, then the folder of the last file
// chosen in this run; a cancelled dialog leaves it.
QString& StartDirectory()
{
    static QString s_strDirectory = QDir::homePath();
    return s_strDirectory;
}

}  // namespace

std::optional<QString> GetSaveFileName(QWidget* pParent, const QString& defaultExt)
{
    QFileDialog dialog(pParent);
    // Qt's own dialog, so that it runs, and can be tested, the same on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultExt);
    dialog.setDirectory(StartDirectory());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = dialog.selectedFiles().constFirst();
    StartDirectory() = QFileInfo(path).absolutePath();
    return path;
}
