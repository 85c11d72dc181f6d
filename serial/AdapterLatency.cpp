/*
 * Finds the sysfs file of a serial device's latency timer from the name of its node, and reads or
 * writes the value. A result of 0 or an empty name stands for no usable timer, so callers need no
 * separate error path.
 */
#include "serial/AdapterLatency.h"

#include <filesystem>
#include <fstream>

namespace serial {

namespace {

namespace fs = std::filesystem;

// Enough for by-id and by-path links and a link of the user's own on top.
constexpr int kMostLinks = 8;

// The node's name, following links whether or not their target exists here.
std::string NodeName(fs::path path)
{
    std::error_code error;
    // The limit also ends a loop of links. With the error code, a missing path ends the walk
    // instead of throwing.
    for (int i = 0; i < kMostLinks && fs::is_symlink(path, error); ++i) {
        const fs::path target = fs::read_symlink(path, error);
        if (error) break;
        // A relative target counts from the link's own directory.
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path.filename().string();
}

}  // namespace

int ReadLatencyTimerMs(const std::string& file)
{
    std::ifstream in(file);
    int ms = 0;
    if (!(in >> ms) || ms <= 0) return 0;
    return ms;
}

std::string LatencyTimerFile(const std::string& devicePath, const std::string& sysRoot)
{
    const std::string name = NodeName(devicePath);
    if (name.empty()) return {};
    const fs::path root(sysRoot);
    for (const fs::path& file : {root / "class/tty" / name / "device/latency_timer",
                                 root / "bus/usb-serial/devices" / name / "latency_timer"}) {
        // A file counts only if it yields a positive number; otherwise the next place is tried.
        if (ReadLatencyTimerMs(file.string()) > 0) return file.string();
    }
    return {};
}

std::int64_t AdapterLatencyNs(const std::string& devicePath, const std::string& sysRoot)
{
    const std::string file = LatencyTimerFile(devicePath, sysRoot);
    return file.empty() ? 0 : std::int64_t(ReadLatencyTimerMs(file)) * 1'000'000;
}

bool WriteLatencyTimerMs(const std::string& file, int nMs)
{
    std::ofstream out(file);
    out << nMs << '\n';
    // Closing flushes the text, so a refused write shows in good(); reading back catches a value
    // that was not taken over.
    out.close();
    return out.good() && ReadLatencyTimerMs(file) == nMs;
}

}  // namespace serial
