/*
 * Works out why a serial device path would not open by asking stat, sysfs, access and /proc in
 * turn. FindOpenReason runs these tests in a fixed order and reports the first that matches. Its
 * last step, FindOpeners, walks the numeric entries of procRoot, where OpensOf compares each
 * descriptor's device number with the target's and so sorts processes into holders and, for a
 * pseudo-terminal, makers. IsHeldElsewhere uses the same walk. Nothing is kept between calls, so
 * an answer describes only the moment of asking.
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
#include <sstream>

namespace devices {

namespace {

namespace fs = std::filesystem;

// A character device that sysfs files under another class than tty (/dev/null is "mem").
// Pseudo-terminals have no sysfs entry and count as serial.
bool IsOtherCharDevice(dev_t device)
{
    const fs::path entry = fs::path("/sys/dev/char") /
                           (std::to_string(major(device)) + ":" + std::to_string(minor(device))) / "subsystem";
    std::error_code error;
    const fs::path subsystem = fs::canonical(entry, error);
    return !error && subsystem.filename() != "tty";
}

std::string GroupName(gid_t gid)
{
    // getgrgid returns static storage that a later call may overwrite, so the name is copied out.
    // A gid without a group entry comes back as its number.
    const group* pGroup = getgrgid(gid);
    return pGroup ? pGroup->gr_name : std::to_string(gid);
}

// In the group's member list (or the user's own group) though this process lacks it: groups
// are taken at login.
bool IsListedMember(gid_t gid)
{
    const passwd* pUser = getpwuid(getuid());
    const group* pGroup = getgrgid(gid);
    if (!pUser || !pGroup)
        return false;
    // The user's own group is tested by id, since the member list need not repeat the user there.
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
    // A process that has ended meanwhile leaves the stream unreadable, and the name is then empty.
    std::ifstream comm(process / "comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// The device side's number among the pseudo-terminals: /dev/pts/<index>.
constexpr unsigned kPtySlaveMajor = 136;  // the kernel's first major for them, of eight
constexpr unsigned kPtySlaveMajors = 8;
const dev_t kPtyMaster = makedev(5, 2);   // /dev/ptmx, whichever line it opened

bool IsPseudoTerminal(dev_t device)
{
    return major(device) >= kPtySlaveMajor && major(device) < kPtySlaveMajor + kPtySlaveMajors;
}

unsigned PtyIndex(dev_t device)
{
    // Major 136, minor 3 gives 3; major 137, minor 5 gives 256 + 5 = 261.
    return (major(device) - kPtySlaveMajor) * 256 + minor(device);
}

// The line a master descriptor opened, as its fdinfo says ("tty-index:\t3").
bool IsMasterOf(const fs::path& process, const std::string& fd, unsigned index)
{
    std::ifstream info(process / "fdinfo" / fd);
    for (std::string line; std::getline(info, line);) {
        unsigned shown = 0;
        // The prefix is 10 characters long, and the extraction skips the tab after it.
        if (line.starts_with("tty-index:"))
            return std::istringstream(line.substr(10)) >> shown && shown == index;
    }
    return false;
}

struct COpens {
    bool m_bDevice = false;
    bool m_bMaster = false;
};

COpens OpensOf(const fs::path& process, dev_t device)
{
    COpens opens;
    const bool bPty = IsPseudoTerminal(device);
    std::error_code error;
    for (const fs::directory_entry& fd : fs::directory_iterator(process / "fd", error)) {
        struct stat st {};
        // stat follows the descriptor's link to the open file; a descriptor closed since the
        // listing fails here and is passed over.
        if (stat(fd.path().c_str(), &st) != 0 || !S_ISCHR(st.st_mode))
            continue;
        opens.m_bDevice = opens.m_bDevice || st.st_rdev == device;
        // Master descriptors share the device number of /dev/ptmx, so the number alone cannot tell
        // which line one belongs to; its fdinfo decides.
        opens.m_bMaster = opens.m_bMaster || (bPty && st.st_rdev == kPtyMaster &&
                                              IsMasterOf(process, fd.path().filename().string(), PtyIndex(device)));
    }
    return opens;
}

}  // namespace

bool IsUartWithoutHardware(const std::string& path, const std::string& ttyClass)
{
    std::error_code error;
    const fs::path node = fs::canonical(path, error);
    std::ifstream type(fs::path(ttyClass) / node.filename() / "type");
    int nType = -1;
    // The extraction must be tested before the value: text that is no number stores 0 in nType,
    // which would pass for missing hardware. A driver without a type file gives false.
    return !error && type >> nType && nType == 0;
}

COpeners FindOpeners(const std::string& path, const std::string& procRoot)
{
    struct stat target {};
    COpeners openers;
    if (stat(path.c_str(), &target) != 0 || !S_ISCHR(target.st_mode))
        return openers;
    std::error_code error;
    // With the error code given, a directory that cannot be opened yields an empty walk instead of
    // an exception.
    for (const fs::directory_entry& process : fs::directory_iterator(procRoot, error)) {
        const std::string name = process.path().filename().string();
        if (!std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const COpens opens = OpensOf(process.path(), target.st_rdev);
        // The master side is asked first, so a process with both sides open is listed once, as a
        // maker.
        if (opens.m_bMaster)
            openers.m_makers.push_back({std::stoi(name), ProgramName(process.path())});
        else if (opens.m_bDevice)
            openers.m_holders.push_back({std::stoi(name), ProgramName(process.path())});
    }
    std::ranges::sort(openers.m_holders, {}, &CHolder::m_nPid);
    std::ranges::sort(openers.m_makers, {}, &CHolder::m_nPid);
    return openers;
}

bool IsHeldElsewhere(const std::string& path)
{
    const int self = getpid();
    return std::ranges::any_of(FindOpeners(path).m_holders, [self](const CHolder& h) { return h.m_nPid != self; });
}

COpenReason FindOpenReason(const std::string& path)
{
    COpenReason reason;
    struct stat st {};
    // The order decides when several tests would match: a UART of type 0 that this user may not
    // open either is reported as kNoHardware, without a group.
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
    } else {
        COpeners openers = FindOpeners(path);
        reason.m_holders = std::move(openers.m_holders);
        reason.m_makers = std::move(openers.m_makers);
        reason.m_bVirtual = IsPseudoTerminal(st.st_rdev);
        // Makers alone leave the kind at kUnknown. This process counts as a holder here, unlike in
        // IsHeldElsewhere.
        if (!reason.m_holders.empty())
            reason.m_kind = EOpenReason::kHeld;
    }
    return reason;
}

}  // namespace devices
