#pragma once
// Which device each of COM1 to COM16 stands for, and the numbers new devices get.
//
// The PORTS section maps COMn to a path. A COM number without a path stands for /dev/ttySn-1,
// but only while that node is a real UART. The rules:
//   - a present device that a path names (its node or a link) has that number; so has a real
//     UART whose default number has no path;
//   - any other present device gets the lowest free number: one without a path whose default
//     UART is not present. It is kept under the device's stable name;
//   - a UART node (ttySn) gets no number but its default one;
//   - the kernel's console gets no number by these rules, not even its default one; only a
//     path the user wrote gives it one;
//   - a path written in PORTS is never changed, whether its device is present or not;
//   - when all sixteen numbers are taken, a new device gets none.
#include <array>
#include <string>
#include <vector>

#include "devices/SerialDevice.h"

namespace devices {

constexpr int kComCount = 16;

// The paths of PORTS by COM index (0 = COM1), empty where there is none. `m_resolved` is
// where each path leads, with links followed (empty when it leads nowhere), so that a link of
// the user's own is matched to its device too.
struct CPortsSection {
    std::array<std::string, kComCount> m_paths;
    std::array<std::string, kComCount> m_resolved;
};

struct CComSlot {
    std::string m_strPath;   // what the port opens
    bool m_bMapped = false;  // the path comes from PORTS
    int m_nDevice = -1;      // index into the present devices, -1 when none is there

    bool operator==(const CComSlot&) const = default;
};

// /dev/ttyS0 for index 0 and so on.
std::string DefaultNode(int nIndex);

std::array<CComSlot, kComCount> ResolveSlots(const CPortsSection& ports,
                                             const std::vector<CSerialDevice>& present);

struct CAssignment {
    int m_nIndex;          // 0 = COM1
    std::string m_strPath; // the device's stable name

    bool operator==(const CAssignment&) const = default;
};

// The number of present device `nDevice`: the first that leads to it, where the rules allow
// it one; -1 when it has none.
int ComOf(const std::array<CComSlot, kComCount>& slots, const std::vector<CSerialDevice>& present,
          int nDevice);

// The numbers that present devices without one get, in the devices' order.
std::vector<CAssignment> NewAssignments(const CPortsSection& ports,
                                        const std::vector<CSerialDevice>& present);

}  // namespace devices
