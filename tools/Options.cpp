#include "tools/Options.h"

#include "tools/LineRate.h"

#include <charconv>
#include <limits>
#include <optional>

namespace sim {

namespace {

// A whole decimal number, or 0x and hex digits, within [low, high].
std::optional<int> Number(std::string_view text, int low, int high)
{
    int base = 10;
    // from_chars does not accept the prefix itself, so it is cut off here: "0x1F" is read as "1F"
    // in base 16 and gives 31.
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole text must be used up, so "50ms" fails although from_chars reads 50 from it; a
    // number too large for int fails through `error`.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low
        || value > high)
        return std::nullopt;
    return value;
}

constexpr int kMaxDelayMs = 60000;
constexpr int kMaxEvery = std::numeric_limits<int>::max();
constexpr int kMaxSlave = 247;
constexpr int kMaxUnit = 31;

class CParser {
public:
    explicit CParser(std::span<const std::string_view> args) : m_args(args) {}

    ParsedOptions Run()
    {
        // The index moves past the name before Option runs, so Value finds the argument after it.
        while (m_result.m_strError.empty() && m_nNext < m_args.size())
            Option(m_args[m_nNext++]);
        // Done at the end because the options may come in any order. --exception takes no value
        // below 1, so a code of 0 means that it was not given.
        const FaultPlan& faults = m_result.m_options.m_faults;
        if (m_result.m_strError.empty() && faults.m_nExceptionCode == 0 && m_bExceptionDetail)
            m_result.m_strError = "--exception-function and --exception-every need --exception";
        return m_result;
    }

private:
    void Option(std::string_view name)
    {
        SimOptions& options = m_result.m_options;
        FaultPlan& faults = options.m_faults;
        if (name == "--help" || name == "-h") {
            m_result.m_bHelp = true;
        } else if (name == "--echo") {
            faults.m_bEcho = true;
        } else if (name == "--stay") {
            options.m_bStay = true;
        } else if (name == "--link" || name == "--counts") {
            if (const auto value = Value(name))
                (name == "--link" ? options.m_strLink : options.m_strCounts) = *value;
        } else if (name == "--slave") {
            Store(name, 1, kMaxSlave, options.m_identity.m_nSlave);
        } else if (name == "--unit") {
            Store(name, 0, kMaxUnit, options.m_identity.m_nUnit);
        } else if (name == "--baud") {
            Baud(name);
        } else if (name == "--delay") {
            if (const auto ms = NumberValue(name, 0, kMaxDelayMs))
                faults.m_delay = std::chrono::milliseconds(*ms);
        } else if (name == "--bad-check") {
            Store(name, 1, kMaxEvery, faults.m_nBadCheckEvery);
        } else if (name == "--no-reply") {
            Store(name, 1, kMaxEvery, faults.m_nNoReplyEvery);
        } else if (name == "--exception") {
            Store(name, 1, 0xFF, faults.m_nExceptionCode);
        } else if (name == "--exception-function") {
            m_bExceptionDetail = true;
            Store(name, 1, 0x7F, faults.m_nExceptionFunction);
        } else if (name == "--exception-every") {
            m_bExceptionDetail = true;
            Store(name, 1, kMaxEvery, faults.m_nExceptionEvery);
        } else {
            m_result.m_strError = "unknown option " + std::string(name);
        }
    }

    std::optional<std::string_view> Value(std::string_view name)
    {
        // The next argument is taken whatever it looks like, even if it begins with dashes.
        if (m_nNext < m_args.size())
            return m_args[m_nNext++];
        m_result.m_strError = std::string(name) + " needs a value";
        return std::nullopt;
    }

    std::optional<int> NumberValue(std::string_view name, int low, int high)
    {
        const auto text = Value(name);
        // Value has already set the error, which stays as it is.
        if (!text)
            return std::nullopt;
        const auto value = Number(*text, low, high);
        if (!value)
            m_result.m_strError = std::string(name) + " takes a number from " + std::to_string(low)
                                  + " to " + std::to_string(high) + ", not '" + std::string(*text)
                                  + "'";
        return value;
    }

    void Baud(std::string_view name)
    {
        const auto text = Value(name);
        if (!text)
            return;
        const auto rate = Number(*text, 1, std::numeric_limits<int>::max());
        if (rate && SpeedOfRate(*rate)) {
            m_result.m_options.m_identity.m_nBaud = *rate;
            return;
        }
        m_result.m_strError = std::string(name) + " takes a standard rate such as 9600 or 38400, not '"
                              + std::string(*text) + "'";
    }

    void Store(std::string_view name, int low, int high, int& target)
    {
        if (const auto value = NumberValue(name, low, high))
            target = *value;
    }

    std::span<const std::string_view> m_args;
    std::size_t m_nNext = 0;
    bool m_bExceptionDetail = false;
    ParsedOptions m_result;
};

}  // namespace

ParsedOptions ParseOptions(std::span<const std::string_view> args)
{
    return CParser(args).Run();
}

std::string UsageText()
{
    return std::string("usage: parvolin-simcontroller [OPTION]...\n"
           "A MODBUS RTU slave (1 unless told) and Omron Host Link unit (00 unless told) on a\n"
           "virtual serial line of its own; prints the line's device path, and the counts of what\n"
           "it did when it ends. It serves until SIGINT, SIGTERM or SIGHUP, or until the process\n"
           "that started it ends.\n"
           "Host Link: RR and WR read and write its CIO area (CIO 0000-6143), RD and WD its DM\n"
           "area (DM 0000-9999, of which DM 0000-0009 are the MODBUS holding registers), up to 30\n"
           "words a frame. A frame of its unit that it cannot carry out gets an end code, counted\n"
           "as an exception: 13 wrong FCS, 16 another header, 14 fields of the wrong length, 15\n"
           "fields that are not digits or a read of no words, 18 more than 30 words, 04 words\n"
           "past the end of the area.\n"
           "\n"
           "  --link PATH             publish the device path as a symbolic link at PATH\n"
           "  --counts FILE           write the counts to FILE when it ends\n"
           "  --stay                  keep serving after the process that started it has ended\n"
           "  --slave N               answer as MODBUS slave N (1-247) instead of 1\n"
           "  --unit N                answer as Host Link unit N (0-31) instead of 00\n"
           "  --baud R                answer only while the line is set to R baud\n"
           "  --delay MS              reply MS milliseconds after each request (0-60000)\n"
           "  --bad-check N           give every Nth reply a wrong CRC or FCS\n"
           "  --no-reply N            leave every Nth request unanswered\n"
           "  --exception CODE        answer with MODBUS exception CODE (Host Link: end code)\n"
           "  --exception-function F  ... only to requests of MODBUS function F\n"
           "  --exception-every N     ... only to every Nth of those requests\n"
           "  --echo                  send each request back before its reply (two-wire RS-485);\n"
           "                          the reply follows at least ")
           + std::to_string(kEchoSilence.count()) + " ms after the echo\n"
           "  -h, --help              show this text and end\n";
}

}  // namespace sim
