#include "app/Program.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include "app/CommandLine.h"
#include "app/StopSignals.h"
#include "app/TerminalApp.h"
#include "app/tap/TapRun.h"
#include "framework/CaretRest.h"
#include "framework/QtTranslations.h"

namespace {

constexpr const char* kName = "parvolin";

void NameTheApplication()
{
    // Message boxes carry the executable's file name without extension as their caption.
    QCoreApplication::setApplicationName(
        QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
}

}  // namespace

std::optional<int> AnswerCommandLine(int argc, char** argv, std::string& strScanList)
{
    const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
    const CCommandLine commandLine = ParseCommandLine(args);
    if (!commandLine.m_strError.empty()) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", kName, commandLine.m_strError.c_str(),
                     kName);
        return 1;
    }
    switch (commandLine.m_eAsk) {
    case ECommandAsk::kHelp:
        std::fputs(CommandLineHelp().c_str(), stdout);
        return 0;
    case ECommandAsk::kVersion:
        std::printf("%s %s\n", kName, PARVOLIN_VERSION);
        return 0;
    case ECommandAsk::kTap:
        return RunTap(commandLine.m_tap);
    case ECommandAsk::kWindow:
        break;
    }
    strScanList = commandLine.m_strScanList;
    return std::nullopt;
}

int RunProgram(QApplication& app, const std::string& strScanList)
{
    NameTheApplication();
    InstallQtTranslations(app, QLocale());
    const CCaretRest caretRest;
    CTerminalApp theApp{CProfile(ProfilePath()), QFile::decodeName(QByteArray::fromStdString(strScanList))};
    theApp.InitInstance();
    if (theApp.StopSignal() != 0)
        EndBySignal(theApp.StopSignal());
    return 0;
}
