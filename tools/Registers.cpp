/*
 * Fills the controller's tables: NewMapping sets the start values once, and UpdateRegisters then
 * overwrites the first three registers of both register tables at each call, which also replaces
 * anything a client wrote there.
 */
#include "tools/Registers.h"

#include <cmath>
#include <numbers>

namespace sim {

namespace {

constexpr double kSineAmplitude = 1000.0;
constexpr double kSinePeriodSeconds = 60.0;

void SetDynamic(std::uint16_t* table, std::chrono::milliseconds elapsed, std::uint32_t answered)
{
    const double seconds = std::chrono::duration<double>(elapsed).count();
    // At 15 s this is 1000, stored as 0x03E8; at 45 s it is -1000, stored as 0xFC18.
    const double sine = kSineAmplitude * std::sin(2.0 * std::numbers::pi * seconds
                                                  / kSinePeriodSeconds);
    table[kRegSeconds] = static_cast<std::uint16_t>(
        std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
    // Two's complement on the line, as a signed register is read.
    table[kRegSine] = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(sine)));
    table[kRegAnswered] = static_cast<std::uint16_t>(answered);
}

}  // namespace

MappingPtr NewMapping()
{
    MappingPtr mapping(modbus_mapping_new(kTableSize, kTableSize, kTableSize, kTableSize));
    if (mapping) {
        // modbus_mapping_new sets all tables to zero, so only the input registers need values.
        for (int address = 0; address < kTableSize; ++address)
            mapping->tab_input_registers[address] = static_cast<std::uint16_t>(address);
    }
    return mapping;
}

void UpdateRegisters(modbus_mapping_t& mapping, std::chrono::milliseconds elapsed,
                     std::uint32_t answered)
{
    SetDynamic(mapping.tab_registers, elapsed, answered);
    SetDynamic(mapping.tab_input_registers, elapsed, answered);
}

}  // namespace sim
