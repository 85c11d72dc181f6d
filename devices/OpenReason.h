#pragma once
// Why a device path could not be opened, found from the path itself and /proc, without
// opening the device: nothing at the path, a UART without hardware, not a serial device, no
// permission (and the group that would give it), or held by another program (which one).
//
// A pseudo-terminal (a virtual line) is made by a program that keeps its master side, and
// often its device side too: that program is the line's maker, never one of its holders.
#include <string>
#include <vector>

namespace devices {

enum class EOpenReason {
    kNoDevice,      // nothing at the path, or a link that leads nowhere
    kNoHardware,    // a UART node whose driver knows no port type
    kNotSerial,     // a file, a block device, anything but a character device
    kNoPermission,  // this user may not read and write it
    kHeld,          // other processes have it open
    kUnknown,       // none of these: the device itself refused
};

struct CHolder {
    int m_nPid = 0;
    std::string m_strName;  // the program's name, as /proc/<pid>/comm gives it

    bool operator==(const CHolder&) const = default;
};

// The processes that have a device open, by pid.
struct COpeners {
    std::vector<CHolder> m_holders;  // have the device itself open
    std::vector<CHolder> m_makers;   // have the master side of the pseudo-terminal open
};

struct COpenReason {
    EOpenReason m_kind = EOpenReason::kUnknown;
    std::string m_strGroup;      // the group that owns the device (no permission)
    bool m_bInGroup = false;     // the user is a member, but this login does not have it yet
    std::vector<CHolder> m_holders;  // (held) by pid
    std::vector<CHolder> m_makers;   // of a virtual line, whatever the kind
    bool m_bVirtual = false;     // the path leads to a pseudo-terminal
};

COpenReason FindOpenReason(const std::string& path);

// Whether a process other than this one, and other than the line's maker, has the device open.
bool IsHeldElsewhere(const std::string& path);

// A serial driver reports its port type in sysfs (`ttyClass`/<node>/type); 0 means it found no
// UART at that address, though the node opens.
bool IsUartWithoutHardware(const std::string& path, const std::string& ttyClass = "/sys/class/tty");

// The processes that have the device at `path` open, this one included; a process whose
// descriptors this user may not look at is not seen. A process that has the master side open
// is a maker, not a holder, whether or not it has the device side open as well.
COpeners FindOpeners(const std::string& path, const std::string& procRoot = "/proc");

}  // namespace devices
