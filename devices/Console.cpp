#include "devices/Console.h"

#include <algorithm>
#include <sstream>

namespace devices {

namespace {

void AddNode(std::vector<std::string>& nodes, std::string name)
{
    if (name.starts_with("/dev/"))
        name.erase(0, 5);
    if (name.empty())
        return;
    std::string node = "/dev/" + name;
    if (std::ranges::count(nodes, node) == 0)
        nodes.push_back(std::move(node));
}

// "console=ttyS0,115200n8" names ttyS0; the kernel allows the value in double quotes.
std::string ConsoleWord(std::string word)
{
    std::erase(word, '"');
    constexpr std::string_view kKey = "console=";
    if (!word.starts_with(kKey))
        return {};
    word.erase(0, kKey.size());
    return word.substr(0, word.find(','));
}

}  // namespace

std::vector<std::string> ConsoleNodes(std::string_view consoles, std::string_view cmdline)
{
    std::vector<std::string> nodes;
    std::istringstream lines{std::string(consoles)};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name;
        if (words >> name)
            AddNode(nodes, name);
    }
    std::istringstream words{std::string(cmdline)};
    for (std::string word; words >> word && word != "--";)
        AddNode(nodes, ConsoleWord(word));
    return nodes;
}

bool IsConsole(const CSerialDevice& device, const std::vector<std::string>& nodes)
{
    return std::ranges::count(nodes, device.m_strNode) > 0;
}

}  // namespace devices
