#pragma once
// The pairing as the frame window's cells and the export's columns give it.
#include <cstdint>
#include <string>
#include <vector>

#include "linelog/CsvExport.h"
#include "polling/PollLog.h"

namespace polling {

// "应答 #3", "超时", "回显 #1", "重叠"; empty for a frame not paired.
std::string PairCell(const CPair& pair);

// The response time in ms to 0.01 ms; empty without a reply.
std::string ResponseCell(const CPair& pair);

// The three export cells of frame `index`, unquoted: pair as "reply:1", "answered:2",
// "timeout", "waiting", "echo:1", "unexpected", "overlap" or empty; response_ms to 0.001 ms;
// decoded.
std::vector<std::string> CsvCells(const CPollLog& log, std::uint64_t index);

// The columns pair, response_ms and decoded, as the export appends them after the line log's
// own; `log` must outlive the result.
linelog::CCsvColumns ExportColumns(const CPollLog& log);

}  // namespace polling
