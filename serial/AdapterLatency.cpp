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
    for (int i = 0; i < kMostLinks && fs::is_symlink(path, error); ++i) {
        const fs::path target = fs::read_symlink(path, error);
        if (error) break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path.filename().string();
}

std::int64_t ReadMilliseconds(const fs::path& file)
{
    std::ifstream in(file);
    long long ms = 0;
    if (!(in >> ms) || ms <= 0) return 0;
    return ms * 1'000'000;
}

}  // namespace

std::int64_t AdapterLatencyNs(const std::string& devicePath, const std::string& sysRoot)
{
    const std::string name = NodeName(devicePath);
    if (name.empty()) return 0;
    const fs::path root(sysRoot);
    for (const fs::path& file : {root / "class/tty" / name / "device/latency_timer",
                                 root / "bus/usb-serial/devices" / name / "latency_timer"}) {
        if (const std::int64_t ns = ReadMilliseconds(file); ns > 0) return ns;
    }
    return 0;
}

}  // namespace serial
