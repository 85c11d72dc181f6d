#pragma once
// The kept frames as CSV (RFC 4180: comma-separated, CRLF line ends, a field with a comma, a
// quote or a line break quoted). Callers may add columns after the fixed ones; line_errors,
// the frame's marked bytes by offset, comes last.
//
//   index,time,delta_ms,direction,length,bytes,check,verdict,line_errors
//   1,2026-12-22T10:28:20.123+01:00,,TX,8,01 03 00 00 00 01 84 0A,modbus_rtu,ok,
//   2,2026-12-22T10:28:20.135+01:00,12.34,RX,7,01 03 02 00 2A 38 4F,modbus_rtu,bad,3:error;6:break
//   ,,,overrun,3,,,,
//
// A note between two frames is a line of its own, with no index, as a frame has, and no time,
// as the driver gives none: overrun in the direction column, and in length the number of
// overrun events the driver counted there, the bytes they lost being unknown.
#include "linelog/Frame.h"
#include "linelog/LineNote.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace linelog {

// Columns a caller appends: their names, and the values of each frame (one per name).
struct CCsvColumns {
    std::vector<std::string> names;
    std::function<std::vector<std::string>(const CFrame&)> values;
};

// The direction column: TX and RX for a port's own frames, AB and BA for the tap's.
std::string DirectionToken(const CFrame& frame);

// The header line, CRLF included.
std::string CsvHeader(const std::vector<std::string>& extraNames = {});

// One frame's line, CRLF included. `previous` is the frame before it, or nullptr (the first
// kept): delta_ms is then empty. `utcOffsetSeconds` is the local offset at the frame's time.
std::string CsvRow(const CFrame& frame, const CFrame* previous, int utcOffsetSeconds,
                   const std::vector<std::string>& extraValues = {});

// A note's line, its `extraColumns` empty, CRLF included.
std::string CsvNoteRow(const CLineNote& note, std::size_t extraColumns = 0);

// The marks as the line_errors column gives them: "3:error;17:break", empty for none.
std::string LineErrors(const std::vector<linedata::CMark>& marks);

// The line of frames[nAt] with its extra columns, its time in the local zone; the CSV text is
// the header followed by these lines in order, so that it can be written piece by piece.
std::string CsvLineAt(const std::deque<CFrame>& frames, std::size_t nAt, const CCsvColumns& extra = {});

// The header and every frame, times in the local zone.
std::string CsvText(const std::deque<CFrame>& frames, const CCsvColumns& extra = {});

}  // namespace linelog
