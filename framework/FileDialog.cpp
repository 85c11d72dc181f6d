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

void SetUpSaveDialog(QFileDialog& dialog)
{
    // Qt's own dialog, so that it runs, and can be tested, the same on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(StartDirectory());
}

// The file the user chose, with the start directory moved to its folder; none when cancelled.
std::optional<QString> RunSaveDialog(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = dialog.selectedFiles().constFirst();
    StartDirectory() = QFileInfo(path).absolutePath();
    return path;
}

// "CSV 文件 (*.csv)" --> "csv"
QString FilterSuffix(const QString& filter)
{
    const qsizetype star = filter.indexOf(QStringLiteral("*."));
    return star < 0 ? QString() : filter.mid(star + 2).section(u')', 0, 0).section(u' ', 0, 0);
}

}  // namespace

std::optional<QString> GetSaveFileName(QWidget* pParent, const QString& defaultExt)
{
    QFileDialog dialog(pParent);
    SetUpSaveDialog(dialog);
    dialog.setDefaultSuffix(defaultExt);
    return RunSaveDialog(dialog);
}

std::optional<SaveChoice> GetSaveFileChoice(QWidget* pParent, const QStringList& filters)
{
    QFileDialog dialog(pParent);
    SetUpSaveDialog(dialog);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(FilterSuffix(filters.value(0)));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) { dialog.setDefaultSuffix(FilterSuffix(filter)); });
    const std::optional<QString> path = RunSaveDialog(dialog);
    if (!path)
        return std::nullopt;
    return SaveChoice{*path, int(filters.indexOf(dialog.selectedNameFilter()))};
}
