#include "devices/ComNumbers.h"

#include <algorithm>

namespace devices {

namespace {

bool IsLegacyUartNode(const std::string& node)
{
    return node.starts_with("/dev/ttyS");
}

int FindDevice(const std::vector<CSerialDevice>& present, const std::string& path,
               const std::string& resolved)
{
    for (std::size_t i = 0; i < present.size(); ++i) {
        // The first device that fits either name wins. An empty `resolved` is a path that leads
        // nowhere and is not compared.
        if (IsNamedBy(present[i], path) || (!resolved.empty() && IsNamedBy(present[i], resolved)))
            return int(i);
    }
    return -1;
}

}  // namespace

std::string DefaultNode(int nIndex)
{
    return "/dev/ttyS" + std::to_string(nIndex);
}

std::array<CComSlot, kComCount> ResolveSlots(const CPortsSection& ports,
                                             const std::vector<CSerialDevice>& present)
{
    std::array<CComSlot, kComCount> slots;
    for (int i = 0; i < kComCount; ++i) {
        CComSlot& slot = slots[std::size_t(i)];
        slot.m_bMapped = !ports.m_paths[std::size_t(i)].empty();
        slot.m_strPath = slot.m_bMapped ? ports.m_paths[std::size_t(i)] : DefaultNode(i);
        slot.m_nDevice = FindDevice(present, slot.m_strPath,
                                    slot.m_bMapped ? ports.m_resolved[std::size_t(i)] : "");
    }
    return slots;
}

int ComOf(const std::array<CComSlot, kComCount>& slots, const std::vector<CSerialDevice>& present,
          int nDevice)
{
    for (int i = 0; i < kComCount; ++i) {
        const CComSlot& slot = slots[std::size_t(i)];
        if (slot.m_nDevice == nDevice && (slot.m_bMapped || !present[std::size_t(nDevice)].m_bConsole))
            return i;
    }
    return -1;
}

std::vector<CAssignment> NewAssignments(const CPortsSection& ports,
                                        const std::vector<CSerialDevice>& present)
{
    const std::array<CComSlot, kComCount> slots = ResolveSlots(ports, present);
    std::array<bool, kComCount> taken{};
    std::vector<bool> numbered(present.size());
    for (int i = 0; i < kComCount; ++i) {
        taken[std::size_t(i)] = slots[std::size_t(i)].m_bMapped || slots[std::size_t(i)].m_nDevice >= 0;
        if (slots[std::size_t(i)].m_nDevice >= 0)
            numbered[std::size_t(slots[std::size_t(i)].m_nDevice)] = true;
    }
    std::vector<CAssignment> assigned;
    for (std::size_t d = 0; d < present.size(); ++d) {
        if (numbered[d] || IsLegacyUartNode(present[d].m_strNode) || present[d].m_bConsole)
            continue;
        const auto free = std::ranges::find(taken, false);
        if (free == taken.end())
            break;
        *free = true;
        assigned.push_back({int(free - taken.begin()), StableName(present[d])});
    }
    return assigned;
}

}  // namespace devices
