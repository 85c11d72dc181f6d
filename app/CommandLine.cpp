#include "app/CommandLine.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <initializer_list>
#include <optional>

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

namespace {

// A whole number within [low, high], else none.
std::optional<int> NumberIn(std::string_view text, int low, int high)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// The code of `text` among `words`, else none.
std::optional<int> WordIn(std::string_view text, std::initializer_list<std::string_view> words)
{
    const auto* word = std::find(words.begin(), words.end(), text);
    return word != words.end() ? std::optional<int>(int(word - words.begin())) : std::nullopt;
}

// Sets the tap's setting `option` from `value`; the reason it cannot, empty when it did.
std::string SetTapOption(CTapAsk& tap, std::string_view option, std::string_view value)
{
    std::optional<int> code;
    if (option == "--csv" || option == "--pcap") {
        (option == "--csv" ? tap.m_strCsv : tap.m_strPcap) = std::string(value);
        return value.empty() ? std::string(option) + " needs a file" : std::string();
    }
    if (option == "--baud") {
        code = NumberIn(value, 50, 4000000);
        if (code) tap.m_nBaudRate = *code;
    } else if (option == "--data-bits") {
        code = NumberIn(value, 5, 8);
        if (code) tap.m_nByteSize = *code;
    } else if (option == "--parity") {
        code = WordIn(value, {"none", "odd", "even"});
        if (code) tap.m_nParity = *code;
    } else if (option == "--stop-bits") {
        code = WordIn(value, {"1", "1.5", "2"});
        if (code) tap.m_nStopBits = *code;
    } else if (option == "--flow") {
        code = WordIn(value, {"none", "xonxoff", "rtscts", "dtrdsr"});
        if (code) {
            tap.m_bXonXoff = *code == 1;
            tap.m_bRtsCts = *code == 2;
            tap.m_bDtrDsr = *code == 3;
        }
    }
    return code ? std::string() : "invalid value '" + std::string(value) + "' for " + std::string(option);
}

constexpr std::array<std::string_view, 7> kTapOptions{"--baud", "--data-bits", "--parity", "--stop-bits",
                                                      "--flow", "--csv", "--pcap"};

std::string Refusal(std::string_view arg)
{
    return arg.starts_with('-') && arg.size() > 1 ? "unknown option '" + std::string(arg) + "'"
                                                  : "takes no arguments ('" + std::string(arg) + "')";
}

// Reads `args` from `at`, the argument after --tap, into the tap's settings.
std::string ParseTap(CCommandLine& commandLine, std::span<const std::string_view> args, std::size_t at)
{
    CTapAsk& tap = commandLine.m_tap;
    if (at + 2 > args.size() || args[at].starts_with("--") || args[at + 1].starts_with("--"))
        return "--tap needs two ports";
    tap.m_strA = std::string(args[at]);
    tap.m_strB = std::string(args[at + 1]);
    for (std::size_t i = at + 2; i < args.size(); i += 2) {
        const std::string_view option = args[i];
        if (std::find(kTapOptions.begin(), kTapOptions.end(), option) == kTapOptions.end()) {
            if (option == "--help" || option == "-h") {
                commandLine.m_eAsk = ECommandAsk::kHelp;
                return {};
            }
            return Refusal(option);
        }
        if (i + 1 >= args.size()) return std::string(option) + " needs a value";
        if (std::string error = SetTapOption(tap, option, args[i + 1]); !error.empty()) return error;
    }
    return {};
}

}  // namespace

CCommandLine ParseCommandLine(std::span<const std::string_view> args)
{
    CCommandLine commandLine;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--scan-list") {
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].starts_with("--")) {
                commandLine.m_strError = "--scan-list needs a file";
                return commandLine;
            }
            commandLine.m_strScanList = std::string(args[++i]);
            continue;
        }
        if (arg == "--tap" && !commandLine.m_strScanList.empty()) {
            commandLine.m_strError = "--scan-list is for the window; the tap has none";
            return commandLine;
        }
        if (arg == "--tap") {
            const bool bHelp = commandLine.m_eAsk == ECommandAsk::kHelp;
            commandLine.m_eAsk = ECommandAsk::kTap;
            commandLine.m_strError = ParseTap(commandLine, args, i + 1);
            if (bHelp) commandLine.m_eAsk = ECommandAsk::kHelp;
            return commandLine;
        }
        const auto* pOption = std::find_if(kOptions.begin(), kOptions.end(), [arg](const auto& o) {
            return arg == o.m_szLong || arg == o.m_szShort;
        });
        if (pOption != kOptions.end()) {
            if (commandLine.m_eAsk != ECommandAsk::kHelp)
                commandLine.m_eAsk = pOption->m_eAsk;
            continue;
        }
        commandLine.m_strError = Refusal(arg);
        return commandLine;
    }
    return commandLine;
}

std::string CommandLineHelp()
{
    return "Usage: parvolin [--scan-list FILE]\n"
           "       parvolin [-h | --help] [-v | --version]\n"
           "       parvolin --tap A B [--baud R] [--data-bits N] [--parity P] [--stop-bits S]\n"
           "                [--flow F] [--csv FILE] [--pcap FILE]\n"
           "\n"
           "A serial line test tool: pick a port and its line settings, send a message once or at\n"
           "an interval (\\ and two hex digits stand for any byte), and watch the replies as a hex\n"
           "dump. The port map and the stored values are in parvolin.INI in $XDG_CONFIG_HOME,\n"
           "else ~/.config. With no option the window opens; it needs a graphical session.\n"
           "\n"
           "Options:\n"
           "  -h, --help     Show this help and end.\n"
           "  -v, --version  Show the version and end.\n"
           "  --scan-list FILE\n"
           "                 Open the scan list in FILE (JSON) in its window (轮询表) at the start.\n"
           "                 Without it the list last opened or saved opens there, the window\n"
           "                 closed until 轮询表… is pressed.\n"
           "\n"
           "The tap, without a window: --tap A B stands between two other devices, forwarding\n"
           "every byte read on port A to port B and every byte read on B to A, and records both\n"
           "ways until SIGINT, SIGTERM or SIGHUP, then closes its files and ends with status 0.\n"
           "A and B are each a COM number (1 is COM1, as mapped in the profile) or a device path;\n"
           "A is the master's side (its frames are the requests). A port that cannot be opened\n"
           "ends it at once with status 1 and the reason. Each frame is written as it closes.\n"
           "  --baud R          Bits per second on both sides (default 9600).\n"
           "  --data-bits N     5, 6, 7 or 8 (default 8).\n"
           "  --parity P        none, odd or even (default none).\n"
           "  --stop-bits S     1, 1.5 or 2 (default 1).\n"
           "  --flow F          none, xonxoff, rtscts or dtrdsr (default none).\n"
           "  --csv FILE        Write the frames as CSV; the direction column says AB or BA.\n"
           "  --pcap FILE       Write the frames as a pcap capture for Wireshark (link type 252).\n";
}
