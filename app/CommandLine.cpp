#include "app/CommandLine.h"

#include <algorithm>
#include <array>

namespace {

struct COptionName {
    std::string_view m_szLong;
    std::string_view m_szShort;
    ECommandAsk m_eAsk;
};

constexpr std::array kOptions{
    COptionName{"--help", "-h", ECommandAsk::kHelp},
    COptionName{"--version", "-v", ECommandAsk::kVersion},
};

}  // namespace

CCommandLine ParseCommandLine(std::span<const std::string_view> args)
{
    CCommandLine commandLine;
    for (const std::string_view arg : args) {
        const auto* pOption = std::find_if(kOptions.begin(), kOptions.end(), [arg](const auto& o) {
            return arg == o.m_szLong || arg == o.m_szShort;
        });
        if (pOption != kOptions.end()) {
            if (commandLine.m_eAsk != ECommandAsk::kHelp)
                commandLine.m_eAsk = pOption->m_eAsk;
            continue;
        }
        commandLine.m_strError = arg.starts_with('-') && arg.size() > 1
                                     ? "unknown option '" + std::string(arg) + "'"
                                     : "takes no arguments ('" + std::string(arg) + "')";
        return commandLine;
    }
    return commandLine;
}

std::string CommandLineHelp()
{
    return "Usage: parvolin [-h | --help] [-v | --version]\n"
           "\n"
           "A serial line test tool: pick a port and its line settings, send a message once or at\n"
           "an interval (\\ and two hex digits stand for any byte), and watch the replies as a hex\n"
           "dump. The port map and the stored values are in parvolin.INI in $XDG_CONFIG_HOME,\n"
           "else ~/.config. With no option the window opens; it needs a graphical session.\n"
           "\n"
           "Options:\n"
           "  -h, --help     Show this help and end.\n"
           "  -v, --version  Show the version and end.\n";
}
