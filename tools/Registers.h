#pragma once
// The controller's data: 10 coils, discrete inputs, holding and input registers, addresses
// 0-9. Registers 0-2 of both tables change over time; the first ten words of the Host Link DM
// area are the holding register table, so both protocols read the same words there.
//
//   register 0  seconds since the start, modulo 65536
//   register 1  a slow sine, 1000 * sin(2 pi t / 60 s), as a signed 16-bit number
//   register 2  frames answered so far, modulo 65536
//   holding registers 3-9 keep what is written to them (0 at the start);
//   input registers 3-9 hold their own address.
#include <chrono>
#include <cstdint>
#include <memory>

#include <modbus.h>

namespace sim {

inline constexpr int kTableSize = 10;

enum DynamicRegister { kRegSeconds = 0, kRegSine = 1, kRegAnswered = 2 };

struct MappingDeleter {
    void operator()(modbus_mapping_t* mapping) const { modbus_mapping_free(mapping); }
};
using MappingPtr = std::unique_ptr<modbus_mapping_t, MappingDeleter>;

// The tables at their start values; null when memory runs out.
MappingPtr NewMapping();

// Writes the values of the changing registers for the time `elapsed` since the start.
void UpdateRegisters(modbus_mapping_t& mapping, std::chrono::milliseconds elapsed,
                     std::uint32_t answered);

}  // namespace sim
