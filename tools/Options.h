#pragma once
// The command line of parvolin-simcontroller:
//
//   parvolin-simcontroller [--link PATH] [--counts FILE] [--stay] [--slave N] [--unit N]
//                          [--baud R] [--delay MS] [--bad-check N] [--no-reply N]
//                          [--exception CODE [--exception-function F] [--exception-every N]]
//                          [--echo] [--help]
//
// With no option the controller answers every request at once and correctly.
//   --delay 50 --bad-check 3   --> replies 50 ms after each request, every third with a wrong check
//   --exception-every 2        --> error: needs --exception
//   --slave 17 --baud 38400    --> answers as slave 17, and only while the line is at 38400
#include "tools/Faults.h"
#include "tools/SimController.h"

#include <span>
#include <string>
#include <string_view>

namespace sim {

struct SimOptions {
    std::string m_strLink;    // where to publish the line's device end; empty = nowhere
    std::string m_strCounts;  // where to write the counts on the way out; empty = nowhere
    bool m_bStay = false;     // keeps serving after the process that started it has ended
    FaultPlan m_faults;
    Identity m_identity;
};

struct ParsedOptions {
    SimOptions m_options;
    bool m_bHelp = false;
    std::string m_strError;  // empty when the command line was good
};

// `args` are the arguments after the program's name.
ParsedOptions ParseOptions(std::span<const std::string_view> args);

// The text of --help: the synopsis and one line per option.
std::string UsageText();

}  // namespace sim
