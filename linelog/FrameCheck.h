#pragma once
// The check a frame carries and whether it holds. The check values come from codec, the same
// functions the check-value button uses for what is sent.
//
//   MODBUS RTU: 4 bytes or more; the last two are the CRC of the rest, low byte first.
//     01 03 00 00 00 01 84 0A          --> ModbusRtu, Ok, expected 0x840A
//     01 03 00 00 00 01 84 0B          --> ModbusRtu, Bad, expected 0x840A
//   Host Link: '@' first, '*' CR last; the two hex digits before '*' are the XOR of the bytes
//   before them.
//     "@00RD0000000157*\r"             --> HostLink, Ok, expected 0x57
//   Automatic: Host Link when the frame has its shape, MODBUS RTU when its CRC holds, else none.
#include "linelog/Frame.h"

namespace linelog {

// Sets frame.check, frame.verdict and frame.expected from frame.bytes. With a chosen protocol
// the frame is judged by it whatever it looks like: a frame too short or not of the protocol's
// shape is Bad with expected 0. With Automatic, a frame that fits neither is None.
void CheckFrame(CFrame& frame, EProtocol protocol);

// Whether the frame is long enough, and of the shape, to carry the check it was judged by:
// else there is no value it should have had.
bool CarriesCheckValue(const CFrame& frame);

}  // namespace linelog
