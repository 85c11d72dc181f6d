#include "app/frames/FrameExport.h"

#include "app/frames/FrameTexts.h"
#include "framework/FileDialog.h"
#include "framework/WriteAside.h"
#include "linelog/CsvExport.h"
#include "linelog/PcapExport.h"
#include "polling/PollText.h"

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

linelog::EPcapSide PcapSideOf(const linelog::CFrame& frame, const polling::CPair& pair)
{
    const bool bEcho = pair.mark == polling::EPairMark::kEcho;
    return frame.direction == linedata::EDirection::kSent || bEcho ? linelog::EPcapSide::kMaster
                                                                : linelog::EPcapSide::kSlave;
}

FileContent ExportContent(ExportKind kind, std::shared_ptr<const ExportCopy> copy)
{
    FileContent content;
    content.m_nItems = copy->frames.size();
    if (kind == ExportKind::Pcap) {
        content.m_strHead = linelog::PcapHeader();
        content.m_append = [copy](std::size_t nItem, std::string& out) {
            const linelog::CFrame& frame = copy->frames[nItem];
            linelog::AppendPcapRecord(out, frame, PcapSideOf(frame, copy->poll.PairOf(frame.index)));
        };
        return content;
    }
    const linelog::CCsvColumns extra = polling::ExportColumns(copy->poll);
    content.m_nItems += copy->notes.size();
    content.m_strHead = linelog::CsvHeader(extra.names);
    // Without frames, the notes are those before the first frame.
    const std::uint64_t firstIndex = copy->frames.empty() ? 1 : copy->frames.front().index;
    content.m_append = [copy, extra, firstIndex](std::size_t nItem, std::string& out) {
        const linelog::CRowItem item = linelog::RowItem(copy->notes, firstIndex, nItem);
        out += item.note ? linelog::CsvNoteRow(*item.note, extra.names.size())
                         : linelog::CsvLineAt(copy->frames, std::size_t(item.frameIndex - firstIndex), extra);
    };
    return content;
}

}  // namespace frames

void ExportFrames(QWidget* pParent, const linelog::CLineLog& log, const polling::CPollLog& poll)
{
    if (RefusedWhileWriting())
        return;
    const QStringList filters = {QString::fromUtf8(frames::kCsvFilter),
                                 QString::fromUtf8(frames::kPcapFilter)};
    const std::optional<SaveChoice> choice = GetSaveFileChoice(pParent, filters);
    if (!choice)
        return;
    const auto chosen = choice->m_nFilter == 1 ? frames::ExportKind::Pcap : frames::ExportKind::Csv;
    auto copy = std::make_shared<const frames::ExportCopy>(frames::ExportCopy{log.Frames(), poll, log.Notes()});
    WriteFileAside(pParent, choice->m_strPath,
                   frames::ExportContent(frames::ExportKindOf(choice->m_strPath, chosen), std::move(copy)));
}
