#include "app/Program.h"

#include <cstdio>

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>

#include "app/StopSignals.h"
#include "app/TerminalApp.h"
#include "framework/CaretRest.h"
#include "framework/QtTranslations.h"

namespace {

struct CCommandLine {
    QCommandLineParser m_parser;
    QCommandLineOption m_help = m_parser.addHelpOption();
    QCommandLineOption m_version = m_parser.addVersionOption();
};

void NameTheApplication()
{
    // Message boxes carry the executable's file name without extension as their caption.
    QCoreApplication::setApplicationName(
        QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    QCoreApplication::setApplicationVersion(QStringLiteral(PARVOLIN_VERSION));
}

// Parses the application's arguments; false when one is not understood.
bool Parse(CCommandLine& commandLine)
{
    commandLine.m_parser.setApplicationDescription(QStringLiteral(
        "A serial line test tool: pick a port and its line settings, send a message once or at\n"
        "an interval (\\ and two hex digits stand for any byte), and watch the replies as a hex\n"
        "dump. The port map and the stored values are in parvolin.INI in $XDG_CONFIG_HOME,\n"
        "else ~/.config."));
    return commandLine.m_parser.parse(QCoreApplication::arguments())
           && commandLine.m_parser.positionalArguments().isEmpty();
}

}  // namespace

std::optional<int> AnswerCommandLine(int& argc, char** argv)
{
    // A plain application object, so that the help shows where no display is; Qt's own window
    // options are not known to it, so a wrong argument is reported once the window's object
    // has taken those.
    QCoreApplication probe(argc, argv);
    NameTheApplication();
    CCommandLine commandLine;
    Parse(commandLine);
    // Qt prints the help with its own options only from process(), and ends the process there.
    if (commandLine.m_parser.isSet(QStringLiteral("help-all")))
        commandLine.m_parser.process({QCoreApplication::arguments().constFirst(),
                                      QStringLiteral("--help-all")});
    if (commandLine.m_parser.isSet(commandLine.m_help))
        std::printf("%s", qPrintable(commandLine.m_parser.helpText()));
    else if (commandLine.m_parser.isSet(commandLine.m_version))
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(QCoreApplication::applicationVersion()));
    else
        return std::nullopt;
    return 0;
}

int RunProgram(QApplication& app)
{
    NameTheApplication();
    CCommandLine commandLine;
    if (!Parse(commandLine)) {
        const QString error = commandLine.m_parser.errorText();
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", qPrintable(app.applicationName()),
                     qPrintable(error.isEmpty() ? QStringLiteral("takes no arguments") : error),
                     qPrintable(app.applicationName()));
        return 1;
    }
    InstallQtTranslations(app, QLocale());
    const CCaretRest caretRest;
    CTerminalApp theApp{CProfile(ProfilePath())};
    theApp.InitInstance();
    if (theApp.StopSignal() != 0)
        EndBySignal(theApp.StopSignal());
    return 0;
}
