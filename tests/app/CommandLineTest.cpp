// The program's command line, run as a user runs it: help and version need no display and open
// no window; anything else on the line, Qt's own options included, is refused with a message
// before any window or display is needed.
#include <gtest/gtest.h>

#include <ostream>

#include <sys/wait.h>

#include "ProgramRun.h"

using namespace std::chrono_literals;

namespace {

struct CCommandLineCase {
    const char* m_szName;
    std::vector<std::string> m_args;
    std::vector<std::string> m_env;
    int m_nStatus;
    const char* m_szStdout;  // a part of what it prints there, or "" for nothing at all
    const char* m_szStderr;
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const CCommandLineCase& c, std::ostream* pOut) { *pOut << c.m_szName; }

// No display at all for the answers, so that none is needed; the refusals run where a window
// could open, so that one opening instead would show as a run that does not end.
const std::vector<std::string> kNoDisplay{"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="};
const std::vector<std::string> kOffscreen{"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=/nonexistent"};

class CommandLine : public testing::TestWithParam<CCommandLineCase> {};

TEST_P(CommandLine, AnswersAndEnds)
{
    const CCommandLineCase& c = GetParam();
    CProgramRun run = StartProgram(PARVOLIN_PATH, c.m_args, c.m_env);
    ASSERT_GT(run.m_pid, 0);
    const std::string out = ReadToEnd(run.m_nOut, 5s);
    const std::string err = ReadToEnd(run.m_nErr, 1s);
    const int status = WaitForEnd(run, 5s);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), c.m_nStatus) << err;
    const auto shows = [](const std::string& text, const char* part) {
        return *part ? text.find(part) != std::string::npos : text.empty();
    };
    EXPECT_TRUE(shows(out, c.m_szStdout)) << out;
    if (c.m_nStatus != 0) {
        EXPECT_TRUE(shows(err, c.m_szStderr)) << err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    testing::Values(
        CCommandLineCase{"Help", {"--help"}, kNoDisplay, 0, "serial line test tool", ""},
        CCommandLineCase{"ShortHelp", {"-h"}, kNoDisplay, 0, "-v, --version", ""},
        CCommandLineCase{"HelpBeforeVersion", {"--version", "--help"}, kNoDisplay, 0, "Usage:", ""},
        CCommandLineCase{"Version", {"--version"}, kNoDisplay, 0, "parvolin " PARVOLIN_VERSION "\n", ""},
        CCommandLineCase{"ShortVersion", {"-v"}, kNoDisplay, 0, "parvolin " PARVOLIN_VERSION "\n", ""},
        // Refused whether a window could open or not, before Qt could take or answer any of it.
        CCommandLineCase{"UnknownOption", {"--frobnicate"}, kOffscreen, 1, "",
                         "parvolin: unknown option '--frobnicate'\nTry 'parvolin --help'.\n"},
        CCommandLineCase{"UnknownOptionNoDisplay", {"--bogus"}, kNoDisplay, 1, "",
                         "unknown option '--bogus'"},
        CCommandLineCase{"Argument", {"/dev/ttyUSB0"}, kOffscreen, 1, "",
                         "parvolin: takes no arguments ('/dev/ttyUSB0')\n"},
        CCommandLineCase{"VersionWithUnknown", {"--version", "--bogus"}, kNoDisplay, 1, "",
                         "unknown option '--bogus'"},
        CCommandLineCase{"VersionWithArgument", {"-v", "extra"}, kNoDisplay, 1, "",
                         "takes no arguments ('extra')"},
        CCommandLineCase{"BundledLetters", {"-reverse"}, kNoDisplay, 1, "",
                         "unknown option '-reverse'"},
        CCommandLineCase{"QtHelp", {"--help-all"}, kNoDisplay, 1, "", "unknown option '--help-all'"},
        CCommandLineCase{"QtCaption", {"-qwindowtitle", "XYZ"}, kOffscreen, 1, "",
                         "unknown option '-qwindowtitle'"},
        CCommandLineCase{"QtGeometry", {"-qwindowgeometry", "500x300"}, kNoDisplay, 1, "",
                         "unknown option '-qwindowgeometry'"},
        CCommandLineCase{"QtPlatform", {"-platform", "offscreen"}, kNoDisplay, 1, "",
                         "unknown option '-platform'"},
        CCommandLineCase{"HelpNamesTheScanList", {"--help"}, kNoDisplay, 0, "--scan-list FILE", ""},
        CCommandLineCase{"ScanListHelp", {"--scan-list", "a.json", "--help"}, kNoDisplay, 0, "Usage:", ""},
        CCommandLineCase{"ScanListNoFile", {"--scan-list"}, kOffscreen, 1, "", "--scan-list needs a file"},
        CCommandLineCase{"ScanListOptionForFile", {"--scan-list", "--version"}, kNoDisplay, 1, "",
                         "--scan-list needs a file"},
        CCommandLineCase{"ScanListTwoFiles", {"--scan-list", "a.json", "b.json"}, kOffscreen, 1, "",
                         "takes no arguments ('b.json')"},
        CCommandLineCase{"ScanListWithTap", {"--scan-list", "a.json", "--tap", "1", "2"}, kNoDisplay, 1, "",
                         "--scan-list is for the window"},
        CCommandLineCase{"TapHelp", {"--tap", "1", "2", "--help"}, kNoDisplay, 0, "--tap A B", ""},
        CCommandLineCase{"TapOnePort", {"--tap", "1"}, kNoDisplay, 1, "", "--tap needs two ports"},
        CCommandLineCase{"TapBadBaud", {"--tap", "1", "2", "--baud", "fast"}, kNoDisplay, 1, "",
                         "invalid value 'fast' for --baud"},
        CCommandLineCase{"TapBadParity", {"--tap", "1", "2", "--parity", "mark"}, kNoDisplay, 1, "",
                         "invalid value 'mark' for --parity"},
        CCommandLineCase{"TapNoValue", {"--tap", "1", "2", "--csv"}, kNoDisplay, 1, "", "--csv needs a value"},
        CCommandLineCase{"TapUnknown", {"--tap", "1", "2", "--bogus", "x"}, kNoDisplay, 1, "",
                         "unknown option '--bogus'"}),
    [](const auto& info) { return std::string(info.param.m_szName); });

}  // namespace
