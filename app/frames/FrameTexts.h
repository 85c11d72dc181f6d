#pragma once
// The frame window's own words, UTF-8.
#include "linelog/Frame.h"
#include "linelog/FrameGap.h"
#include "serial/LineCounts.h"

#include <cstdint>
#include <string>

namespace frames {

inline constexpr const char* kWindowTitle = "帧";
inline constexpr const char* kPause = "暂停(&P)";
inline constexpr const char* kContinue = "继续(&O)";
inline constexpr const char* kClear = "清除(&R)";
inline constexpr const char* kExport = "导出…";
inline constexpr const char* kGapLabel = "帧间隔(&G)";
inline constexpr const char* kGapAutomatic = "自动";
inline constexpr const char* kTerminatorLabel = "结束符(&T)";
inline constexpr const char* kProtocolLabel = "协议(&L)";
inline constexpr const char* kCsvFilter = "CSV 文件 (*.csv)";
inline constexpr const char* kPcapFilter = "pcap 文件 (*.pcap)";

// The terminator list, by item: none, then CR.
inline constexpr const char* kTerminators[] = {"无", "CR (0D)"};
inline constexpr int kTerminatorBytes[] = {-1, '\r'};

// The protocol list, by item, and what each item asks the log for.
struct ProtocolItem {
    linelog::EProtocol protocol;
    const char* text;
};
inline constexpr ProtocolItem kProtocols[] = {
    {linelog::EProtocol::kAutomatic, "自动"},
    {linelog::EProtocol::kModbusRtu, "MODBUS RTU"},
    {linelog::EProtocol::kHostLink, "Host Link"},
    {linelog::EProtocol::kNone, "无"},
};

// Where the gap comes from, as the status line says it.
const char* GapSourceText(linelog::EGapSource source);

// What bounds the exactness of the response times: with a gap from an adapter's latency timer,
// "USB 适配器的延迟定时器（16 ms）"; empty where the stamps are as exact as the port's reads.
std::string TimeLimitText(const linelog::CGap& gap);

// The driver's counts since the port opened, as rich text, each count that is no longer 0 in
// red: "帧错误 0　校验错误 <red>2</red>　溢出 0　缓冲区溢出 0　中断 0".
std::string LineCountsText(const serial::CLineCounts& counts);

// Why replies overlap and what interval would part them, from the median time a lone request
// took to the next received frame (-1 for none yet):
// "发送间隔短于应答时间（请求到下一接收帧的中位时间 150.12 ms）".
std::string OverlapText(std::int64_t leadNs);

}  // namespace frames
