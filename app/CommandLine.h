#pragma once
// The program's command line, read before any application object exists, so that its answers
// need no display and nothing that Qt would otherwise take (-platform, -reverse,
// -qwindowtitle...) passes unnoticed. Each option is a whole argument; none is bundled.
//
//   (nothing)                  --> the window
//   --scan-list a.json         --> the window, with the scan list in a.json open in its own
//   --scan-list                --> refused: --scan-list needs a file
//   --help or -h               --> the help
//   --version or -v            --> the version
//   --version --bogus          --> refused: unknown option '--bogus'
//   -reverse                   --> refused: unknown option '-reverse'
//   -v extra                   --> refused: takes no arguments ('extra')
//   --tap 1 /dev/ttyUSB1 --csv a.csv  --> the tap without a window, COM1 to /dev/ttyUSB1
//   --tap 1                    --> refused: --tap needs two ports
#include <span>
#include <string>
#include <string_view>

#include "app/tap/TapAsk.h"

enum class ECommandAsk { kWindow, kHelp, kVersion, kTap };

struct CCommandLine {
    ECommandAsk m_eAsk = ECommandAsk::kWindow;
    CTapAsk m_tap;
    std::string m_strScanList;  // the window's scan list to open at the start; empty for none
    std::string m_strError;  // why the command line is refused; empty when it is understood
};

// `args` are the arguments after the program's name. Help wins over the version when both
// are asked for; any argument not understood refuses the whole line.
CCommandLine ParseCommandLine(std::span<const std::string_view> args);

// The text --help prints.
std::string CommandLineHelp();
