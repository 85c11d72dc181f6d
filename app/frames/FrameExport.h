#pragma once
// "导出…": the kept frames to a CSV or a pcap file, the kind chosen by the file type in the
// save dialog. File errors are reported as Save reports them.
#include <deque>

#include <QString>

#include "framework/FileError.h"
#include "linelog/CsvExport.h"
#include "linelog/Frame.h"

class QWidget;

namespace frames {

enum class ExportKind { Csv, Pcap };

// The kind for the name the dialog gave: its extension when it is .csv or .pcap (any case),
// else the file type the user chose.
ExportKind ExportKindOf(const QString& path, ExportKind chosen);

// Writes `frames` to `path` as `kind`, replacing the file; a CSV file gains the `extra` columns.
FileError WriteFrames(const QString& path, ExportKind kind, const std::deque<linelog::Frame>& frames,
                      const linelog::CsvColumns& extra = {});

}  // namespace frames

// Asks for the file and writes it; a message box tells of a file that cannot be written.
void ExportFrames(QWidget* pParent, const std::deque<linelog::Frame>& frames,
                  const linelog::CsvColumns& extra = {});
