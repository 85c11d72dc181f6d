#include "serial/AdapterLatency.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A sysfs of two adapters, one shown under class/tty and one only under bus/usb-serial, and a
// by-id link to the first whose target does not exist in this tree.
class AdapterLatency : public testing::Test {
protected:
    void SetUp() override
    {
        m_root = fs::path(testing::TempDir()) / ("adapter-latency." + std::to_string(getpid()));
        fs::remove_all(m_root);
        Write("sys/class/tty/ttyUSB3/device/latency_timer", "16\n");
        Write("sys/bus/usb-serial/devices/ttyUSB4/latency_timer", "1\n");
        Write("sys/class/tty/ttyUSB5/device/latency_timer", "fast\n");
        Write("sys/class/tty/ttyUSB6/device/latency_timer", "0\n");
        fs::create_directories(m_root / "dev/serial/by-id");
        fs::create_symlink("../../ttyUSB3", m_root / "dev/serial/by-id/usb-FTDI_FT232R-if00-port0");
    }
    void TearDown() override { fs::remove_all(m_root); }
    void Write(const fs::path& file, const char* text)
    {
        fs::create_directories((m_root / file).parent_path());
        std::ofstream(m_root / file) << text;
    }
    std::int64_t Latency(const fs::path& device) const
    {
        return serial::AdapterLatencyNs(device.string(), (m_root / "sys").string());
    }

    fs::path m_root;
};

TEST_F(AdapterLatency, ReadsTheTimerOfTheNodeBehindThePath)
{
    struct Case {
        fs::path device;
        std::int64_t ns;
    };
    const Case cases[] = {
        {"/dev/ttyUSB3", 16'000'000},
        {m_root / "dev/serial/by-id/usb-FTDI_FT232R-if00-port0", 16'000'000},
        {"/dev/ttyUSB4", 1'000'000},
        {"/dev/ttyUSB5", 0},  // not a number
        {"/dev/ttyUSB6", 0},
        {"/dev/ttyS0", 0},    // no timer: a built-in UART
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Latency(c.device), c.ns) << c.device;
}

}  // namespace
