/*
 * Turns the kept frames into a file: ExportFrames asks for a name and a file type, ExportKindOf
 * settles the kind from both, and WriteFrames does the writing. The result is a FileError
 * whichever kind was written, and goes to ReportFileError with the path.
 */
#include "app/frames/FrameExport.h"

#include <QFile>

#include "app/frames/FrameTexts.h"
#include "framework/FileDialog.h"
#include "framework/TextFile.h"
#include "linelog/CsvExport.h"
#include "linelog/PcapExport.h"

namespace frames {

ExportKind ExportKindOf(const QString& path, ExportKind chosen)
{
    // With the CSV filter chosen, "line.PCAP" still gives a pcap file, while "line.txt" gives CSV.
    if (path.endsWith(QStringLiteral(".pcap"), Qt::CaseInsensitive))
        return ExportKind::Pcap;
    if (path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        return ExportKind::Csv;
    return chosen;
}

FileError WriteFrames(const QString& path, ExportKind kind, const std::deque<linelog::Frame>& frames,
                      const linelog::CsvColumns& extra)
{
    // Opened here first, so that a path that cannot be written is reported as Save reports it.
    CStdioFile file;
    FileError error = file.Open(path);
    if (error == FileError::None && kind == ExportKind::Csv)
        error = file.Write(linelog::CsvText(frames, extra));
    // Closed on every path, also after a failed open or write, and before WritePcap is given the
    // same path. An earlier error goes before the one from closing; a CSV file is finished here.
    const FileError closeError = file.Close();
    if (error != FileError::None || closeError != FileError::None || kind == ExportKind::Csv)
        return error != FileError::None ? error : closeError;
    // The file opened: what fails now is the writing, which Save reports as a full disk.
    std::string reason;
    return linelog::WritePcap(QFile::encodeName(path).toStdString(), frames, &reason) ? FileError::None
                                                                                     : FileError::DiskFull;
}

}  // namespace frames

void ExportFrames(QWidget* pParent, const std::deque<linelog::Frame>& frames,
                  const linelog::CsvColumns& extra)
{
    const QStringList filters = {QString::fromUtf8(frames::kCsvFilter),
                                 QString::fromUtf8(frames::kPcapFilter)};
    const std::optional<SaveChoice> choice = GetSaveFileChoice(pParent, filters);
    if (!choice)
        return;
    // Filter 1 is the second entry of `filters`, so the order of that list and this test must
    // change together.
    const auto chosen = choice->m_nFilter == 1 ? frames::ExportKind::Pcap : frames::ExportKind::Csv;
    const FileError error
        = frames::WriteFrames(choice->m_strPath, frames::ExportKindOf(choice->m_strPath, chosen), frames,
                             extra);
    ReportFileError(error, choice->m_strPath);
}
