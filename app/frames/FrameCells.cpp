#include "app/frames/FrameCells.h"

#include <cstdio>

#include "linelog/FrameText.h"
#include "linelog/FrameCheck.h"

namespace frames {

namespace {

const char* CheckText(linelog::ECheck check)
{
    switch (check) {
    case linelog::ECheck::kModbusRtu:
        return "MODBUS RTU";
    case linelog::ECheck::kHostLink:
        return "Host Link";
    case linelog::ECheck::kNone:
        break;
    }
    return "";
}

std::string VerdictText(const linelog::CFrame& frame, bool open)
{
    if (open)
        return "接收中";
    std::string text;
    // Bytes that came with a line error make any check on them meaningless.
    if (!frame.marks.empty())
        text = kLineErrorVerdict;
    else if (frame.verdict == linelog::EVerdict::kOk)
        text = "正确";
    else if (frame.verdict == linelog::EVerdict::kBad)
        text = linelog::CarriesCheckValue(frame) ? "错误 应为 " + ExpectedText(frame) : "错误 格式不符";
    if (frame.cut)
        text += text.empty() ? "截断" : " 截断";
    return text;
}

// "01 03 ... 2A … (+4048)" for a long frame. While it still grows, its length cell says how
// many bytes it holds: "01 03 ... 2A …" stays as it is, and is not drawn again each time.
std::string BytesText(const std::vector<std::uint8_t>& bytes, bool open)
{
    if (bytes.size() <= kShownBytes)
        return linelog::HexBytes(bytes);
    // The return above leaves only sizes over kShownBytes, so the copied range stays inside the
    // vector and the hidden count is at least 1.
    const std::vector<std::uint8_t> head(bytes.begin(), bytes.begin() + kShownBytes);
    const std::string shown = linelog::HexBytes(head) + " …";
    return open ? shown : shown + " (+" + std::to_string(bytes.size() - kShownBytes) + ")";
}

}  // namespace

std::string LocalTimeText(std::int64_t wallNs)
{
    // "2026-12-22T10:28:20.123+01:00": the time of day sits between the T and the offset.
    constexpr std::size_t kTimeStart = 11;
    // Covers "10:28:20.123", milliseconds included; the date and the offset are dropped.
    constexpr std::size_t kTimeLength = 12;
    return linelog::IsoTime(wallNs, linelog::LocalUtcOffset(wallNs)).substr(kTimeStart, kTimeLength);
}

std::string ExpectedText(const linelog::CFrame& frame)
{
    char text[8];
    if (frame.check == linelog::ECheck::kHostLink)
        std::snprintf(text, sizeof text, "%02X", frame.expected & 0xFFu);
    else
        std::snprintf(text, sizeof text, "%02X %02X", frame.expected >> 8, frame.expected & 0xFFu);
    return text;
}

std::string NoteText(const linelog::CLineNote& note)
{
    return "溢出 " + std::to_string(note.overruns) + " 次";
}

std::string MarksText(const linelog::CFrame& frame)
{
    std::string text;
    for (const linedata::CMark& mark : frame.marks) {
        if (!text.empty())
            text += '\n';
        text += "偏移 " + std::to_string(mark.offset) + "："
                + (mark.kind == linedata::EMarkKind::kBreak ? kBreakMark : kLineErrorVerdict);
    }
    return text;
}

std::string FrameCell(const linelog::CFrame& frame, const linelog::CFrame* previous, Column column,
                      bool open)
{
    switch (column) {
    case Column::Number:
        return std::to_string(frame.index);
    case Column::Time:
        return LocalTimeText(frame.first.wallNs);
    case Column::Delta:
        return linelog::DeltaMs(frame, previous);
    case Column::Direction:
        if (frame.path != linedata::EPath::kPort) return frame.path == linedata::EPath::kAtoB ? kAtoB : kBtoA;
        return frame.direction == linedata::EDirection::kSent ? kSent : kReceived;
    case Column::Length:
        return std::to_string(frame.bytes.size());
    case Column::Bytes:
        return BytesText(frame.bytes, open);
    case Column::Check:
        return open ? "" : CheckText(frame.check);
    case Column::Verdict:
        return VerdictText(frame, open);
    case Column::Pair:
    case Column::Response:
    case Column::Decoded:
        break;
    }
    return {};
}

}  // namespace frames
