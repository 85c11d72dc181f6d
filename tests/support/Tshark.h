#pragma once
// Wireshark's reading of a capture, by its command-line reader tshark: the peer that judges
// the pcap export. Run with a configuration folder of its own, so that no preference of the
// machine's user changes what it finds.
#include <optional>
#include <string>
#include <vector>

namespace tshark {

// Whether tshark can be run here.
bool Installed();

// `tshark -r path options... -T fields -e field...`: one line per packet, its fields
// separated by tabs; nullopt when tshark could not be run or failed.
std::optional<std::vector<std::string>> Fields(const std::string& path, const std::vector<std::string>& options,
                                               const std::vector<std::string>& fields);

}  // namespace tshark
