#include <QApplication>

#include "app/Program.h"
#include "app/StopSignals.h"

int main(int argc, char* argv[])
{
    // Before Qt starts any thread, so that every thread leaves the stop signals to the
    // window's thread.
    BlockStopSignals();
    if (const std::optional<int> nStatus = AnswerCommandLine(argc, argv))
        return *nStatus;
    QApplication app(argc, argv);
    return RunProgram(app);
}
