/*
 * Checks the register tables of a new mapping and what UpdateRegisters writes to them. The first
 * test passes chosen elapsed times and answer counts, so no real time has to pass; the second
 * makes sure that an update leaves the other registers as they were.
 */
#include "tools/Registers.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(Registers, ChangingRegistersFollowTime)
{
    // The last row is 65538 s: the seconds keep 65538 - 65536 = 2, while the sine stands 18 s into
    // its 60 s period, and 1000 sin(108 degrees) = 951. The count wraps likewise, 70000 to 4464.
    const struct {
        std::chrono::milliseconds elapsed;
        std::uint32_t answered;
        std::uint16_t seconds, sine, count;
    } cases[] = {
        {0ms, 0, 0, 0, 0},
        {999ms, 1, 0, 104, 1},           // 1000 sin(2 pi 0.999 / 60) = 104.4
        {15s, 2, 15, 1000, 2},           // a quarter period: the top
        {45s, 3, 45, 0xFC18, 3},         // the bottom, -1000 in two's complement
        {60s, 70000, 60, 0, 70000 - 65536},
        {65536s + 2s, 0, 2, 951, 0},     // seconds wrap; the sine goes on
    };
    sim::MappingPtr mapping = sim::NewMapping();
    ASSERT_TRUE(mapping);
    for (const auto& c : cases) {
        sim::UpdateRegisters(*mapping, c.elapsed, c.answered);
        for (const std::uint16_t* table : {mapping->tab_registers, mapping->tab_input_registers}) {
            EXPECT_EQ(table[sim::kRegSeconds], c.seconds) << c.elapsed.count();
            EXPECT_EQ(table[sim::kRegSine], c.sine) << c.elapsed.count();
            EXPECT_EQ(table[sim::kRegAnswered], c.count) << c.elapsed.count();
        }
    }
}

TEST(Registers, OtherRegistersKeepTheirValues)
{
    sim::MappingPtr mapping = sim::NewMapping();
    ASSERT_TRUE(mapping);
    ASSERT_EQ(mapping->nb_registers, sim::kTableSize);
    ASSERT_EQ(mapping->nb_input_registers, sim::kTableSize);
    mapping->tab_registers[3] = 0x1234;
    sim::UpdateRegisters(*mapping, 5s, 1);
    EXPECT_EQ(mapping->tab_registers[3], 0x1234);
    // Starts at 4 because register 3 holds the value written above; the input table was not
    // written, so its check starts at 3.
    for (int address = 4; address < sim::kTableSize; ++address)
        EXPECT_EQ(mapping->tab_registers[address], 0) << address;
    for (int address = 3; address < sim::kTableSize; ++address)
        EXPECT_EQ(mapping->tab_input_registers[address], address) << address;
}

}  // namespace
