/*
 * Finds why a device path cannot be opened by looking at the path, sysfs, the user database and
 * /proc. FindOpenReason runs its tests in a fixed order and the first that fits decides, so later
 * tests can build on earlier ones. FindHolders walks the process folders and compares device
 * numbers. A sysfs entry or descriptor folder that cannot be opened counts as no finding, not as
 * an error.
 */
#include "devices/OpenReason.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace devices {

namespace {

namespace fs = std::filesystem;

// A character device that sysfs files under another class than tty (/dev/null is "mem").
// Pseudo-terminals have no sysfs entry and count as serial.
bool IsOtherCharDevice(dev_t device)
{
    // Device 1:3 is looked up as /sys/dev/char/1:3/subsystem, a link whose target ends in the
    // class name, here "mem".
    const fs::path entry = fs::path("/sys/dev/char") /
                           (std::to_string(major(device)) + ":" + std::to_string(minor(device))) / "subsystem";
    std::error_code error;
    const fs::path subsystem = fs::canonical(entry, error);
    return !error && subsystem.filename() != "tty";
}

std::string GroupName(gid_t gid)
{
    // A group id without an entry in the group database is shown as its number.
    const group* pGroup = getgrgid(gid);
    return pGroup ? pGroup->gr_name : std::to_string(gid);
}

// In the group's member list (or the user's own group) though this process lacks it: groups
// are taken at login.
bool IsListedMember(gid_t gid)
{
    // This is the real user id, the one access() tests with too.
    const passwd* pUser = getpwuid(getuid());
    const group* pGroup = getgrgid(gid);
    if (!pUser || !pGroup)
        return false;
    // The primary group stands in the passwd entry and is often absent from the group's member
    // list.
    if (pUser->pw_gid == gid)
        return true;
    for (char** pMember = pGroup->gr_mem; *pMember; ++pMember) {
        if (pUser->pw_name == std::string(*pMember))
            return true;
    }
    return false;
}

std::string ProgramName(const fs::path& process)
{
    // If the process has ended by now, the name stays empty.
    std::ifstream comm(process / "comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

bool HasOpen(const fs::path& process, dev_t device)
{
    std::error_code error;
    for (const fs::directory_entry& fd : fs::directory_iterator(process / "fd", error)) {
        struct stat st {};
        // stat follows the descriptor's link to the open file. Comparing device numbers instead of
        // paths also finds a device that was opened through a by-id link.
        if (stat(fd.path().c_str(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == device)
            return true;
    }
    return false;
}

}  // namespace

bool IsUartWithoutHardware(const std::string& path, const std::string& ttyClass)
{
    std::error_code error;
    // Links are followed first because sysfs files the port under its node name: a link to
    // /dev/ttyS4 is looked up as ttyS4/type.
    const fs::path node = fs::canonical(path, error);
    std::ifstream type(fs::path(ttyClass) / node.filename() / "type");
    int nType = -1;
    // A node without a readable type file is not reported as lacking hardware.
    return !error && type >> nType && nType == 0;
}

std::vector<CHolder> FindHolders(const std::string& path, const std::string& procRoot)
{
    struct stat target {};
    std::vector<CHolder> holders;
    if (stat(path.c_str(), &target) != 0 || !S_ISCHR(target.st_mode))
        return holders;
    std::error_code error;
    for (const fs::directory_entry& process : fs::directory_iterator(procRoot, error)) {
        const std::string name = process.path().filename().string();
        // Process folders have all-digit names. The test also keeps std::stoi below from throwing
        // on other entries, and skips "self", which is this process again.
        if (!std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        if (HasOpen(process.path(), target.st_rdev))
            holders.push_back({std::stoi(name), ProgramName(process.path())});
    }
    std::ranges::sort(holders, {}, &CHolder::m_nPid);
    return holders;
}

COpenReason FindOpenReason(const std::string& path)
{
    COpenReason reason;
    struct stat st {};
    // The order of the tests matters: st_rdev means something only for device files, and a UART
    // without hardware is reported as such even if the user lacks permission too. The walk through
    // /proc comes last, and if it finds no holder the kind stays kUnknown.
    if (stat(path.c_str(), &st) != 0) {
        reason.m_kind = EOpenReason::kNoDevice;
    } else if (!S_ISCHR(st.st_mode) || IsOtherCharDevice(st.st_rdev)) {
        reason.m_kind = EOpenReason::kNotSerial;
    } else if (IsUartWithoutHardware(path)) {
        reason.m_kind = EOpenReason::kNoHardware;
    } else if (access(path.c_str(), R_OK | W_OK) != 0) {
        reason.m_kind = EOpenReason::kNoPermission;
        reason.m_strGroup = GroupName(st.st_gid);
        reason.m_bInGroup = IsListedMember(st.st_gid);
    } else if (reason.m_holders = FindHolders(path); !reason.m_holders.empty()) {
        reason.m_kind = EOpenReason::kHeld;
    }
    return reason;
}

}  // namespace devices
