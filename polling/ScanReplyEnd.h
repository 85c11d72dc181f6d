#pragma once
// Where the reply to one of the master's requests ends, so that the master reads no further
// and takes the next exchange. The reply is taken from the front of what came after the
// request was written (the master drops what came before).
//
//   MODBUS 03 for 2 registers:  01 03 04 …      --> 9 bytes, once all 9 are in
//   MODBUS exception:           01 83 02 …      --> 5 bytes
//   MODBUS 06, 10, 05, 0F:      01 06 …         --> 8 bytes
//   Host Link:                  "@00RD…*\r"     --> up to and with "*\r"
//   raw text:                                   --> whatever came, as soon as anything came
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "polling/ScanEntry.h"

namespace polling {

// The length of the whole reply at the front of `received`, or none while it is not all in.
std::optional<std::size_t> ReplyLength(const CScanEntry& entry,
                                       std::span<const std::uint8_t> received);

}  // namespace polling
