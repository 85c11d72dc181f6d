#pragma once
// What the frame window shows of a frame, cell by cell, as UTF-8 text. The columns are one
// table: the model, its headings and its widths all come from kFrameColumns.
//
//   7, 10:28:20.123, 12.34 (ms after the frame before), 收, 7, 01 03 02 00 2A 38 4F,
//   MODBUS RTU, 错误 应为 39 9B       (a wrong CRC, with the one the bytes should carry)
//   8, ..., 收, 2, 01 03, MODBUS RTU, 错误 格式不符   (too short to carry one)
//   9, ..., 收, 3, 01 83 02, MODBUS RTU, 线路错误     (a byte came with a line error)
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "linelog/Frame.h"
#include "linelog/LineNote.h"

namespace frames {

// Pair, Response and Decoded come from the frames' pairing, not from the frame alone.
enum class Column { Number, Time, Delta, Direction, Length, Bytes, Check, Verdict, Pair, Response,
                    Decoded };

struct ColumnInfo {
    Column column;
    const char* heading;
    // The widest text the column is made wide enough for; none for the columns whose texts
    // run long, which share the room the others leave and cut what does not fit.
    const char* sample;
};

inline constexpr ColumnInfo kFrameColumns[] = {
    {Column::Number, "序号", "0000000"},
    {Column::Time, "时间", "00:00:00.000"},
    {Column::Delta, "间隔(ms)", "000000.00"},
    {Column::Direction, "方向", "方向"},
    {Column::Length, "长度", "00000"},
    {Column::Bytes, "数据", nullptr},
    {Column::Check, "校验", "MODBUS RTU"},
    {Column::Verdict, "结果", "错误 应为 00 00 截断"},
    {Column::Pair, "配对", "已应答 #0000000"},
    {Column::Response, "响应(ms)", "00000.00"},
    {Column::Decoded, "解码", nullptr},
};
inline constexpr int kColumnCount = int(std::size(kFrameColumns));

// The bytes cell shows at most this many bytes, then how many more there are: a frame may hold
// 4096, and laying out 12 kB of text per row each redraw would take the window's whole time.
inline constexpr std::size_t kShownBytes = 48;

inline constexpr const char* kSent = "发";
inline constexpr const char* kReceived = "收";
// The tap's two ways.
inline constexpr const char* kAtoB = "A→B";
inline constexpr const char* kBtoA = "B→A";
// The verdict of a frame with bytes that came with a parity or framing error or a break, and
// the kinds of its marked bytes.
inline constexpr const char* kLineErrorVerdict = "线路错误";
inline constexpr const char* kBreakMark = "中断";
// What a note's row says of the overruns between two frames.
inline constexpr const char* kOverrunTip = "串口芯片接收溢出：驱动只计次数，丢失的字节数不明";

// The text of `column` for `frame`. `previous` is the frame shown before it, or nullptr for
// the first row (no interval then). `open` marks the received frame still growing, whose check
// is not known yet.
std::string FrameCell(const linelog::CFrame& frame, const linelog::CFrame* previous, Column column,
                      bool open = false);

// A note's row: "溢出 3 次".
std::string NoteText(const linelog::CLineNote& note);

// The frame's marked bytes, one a line, by offset: "偏移 3：线路错误", "偏移 17：中断".
std::string MarksText(const linelog::CFrame& frame);

// The wall-clock time of a frame's first byte, local, to the millisecond: "10:28:20.123".
std::string LocalTimeText(std::int64_t wallNs);

// The check value as it goes on the line: MODBUS CRC low byte first ("39 84"), the Host Link
// FCS as its two characters ("57").
std::string ExpectedText(const linelog::CFrame& frame);

}  // namespace frames
