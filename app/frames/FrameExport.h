#pragma once
// "导出…": the kept frames to a CSV or a pcap file, the kind chosen by the file type in the
// save dialog. The log's notes between the frames go to a CSV file as lines of their own; a
// pcap file holds the frames alone, as its readers take every record for one. The file is written aside from the windows, as Save writes it, from a copy of
// the frames and their pairing taken once the file is chosen; file errors are reported as Save
// reports them.
#include <deque>
#include <memory>

#include <QString>

#include "framework/FileWriter.h"
#include "linelog/LineLog.h"
#include "linelog/PcapExport.h"
#include "polling/PollLog.h"

class QWidget;

namespace frames {

enum class ExportKind { Csv, Pcap };

// The kind for the name the dialog gave: its extension when it is .csv or .pcap (any case),
// else the file type the user chose.
ExportKind ExportKindOf(const QString& path, ExportKind chosen);

// What an export writes from: its own copy, read on the writing thread.
struct ExportCopy {
    std::deque<linelog::CFrame> frames;
    polling::CPollLog poll;
    std::deque<linelog::CLineNote> notes{};
};

// The end of the line a frame is exported from in a pcap file: the window's port is the
// master, so a frame it sent is, and so is the echo a two-wire line gives of it, which repeats
// the request and must never be taken for the reply.
linelog::EPcapSide PcapSideOf(const linelog::CFrame& frame, const polling::CPair& pair);

// The file's bytes for `kind`, made frame by frame: a CSV file with the pairing's columns, a
// pcap file with each frame's end of the line.
FileContent ExportContent(ExportKind kind, std::shared_ptr<const ExportCopy> copy);

}  // namespace frames

// Asks for the file and writes it; a message box tells of a file that cannot be written.
void ExportFrames(QWidget* pParent, const linelog::CLineLog& log, const polling::CPollLog& poll);
