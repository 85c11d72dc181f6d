#include <csignal>

#include <QApplication>

#include "app/Program.h"
#include "app/StopSignals.h"

int main(int argc, char* argv[])
{
    // Before Qt starts any thread, so that every thread leaves the stop signals to the
    // window's thread.
    BlockStopSignals();
    // A Save onto a pipe whose reader has gone then fails with EPIPE and is reported as a failed
    // write, instead of ending the program with the port held and the profile unwritten.
    std::signal(SIGPIPE, SIG_IGN);
    // Before the application object, which would take Qt's own options from the line and
    // need a display even to refuse an argument.
    std::string strScanList;
    if (const std::optional<int> nStatus = AnswerCommandLine(argc, argv, strScanList))
        return *nStatus;
    QApplication app(argc, argv);
    return RunProgram(app, strScanList);
}
