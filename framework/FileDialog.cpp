#include "framework/FileDialog.h"

#include <QFileDialog>

std::optional<QString> GetSaveFileName(QWidget* pParent, const QString& defaultExt)
{
    QFileDialog dialog(pParent);
    // Qt's own dialog, so that it runs, and can be tested, the same on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultExt);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
