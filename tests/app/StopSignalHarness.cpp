// The program as its main() runs it, with the port settings sheet confirmed as soon as it
// shows, so that a test can end a run whose port is open from outside.
#include <QApplication>

#include "AppFixture.h"
#include "app/Program.h"
#include "app/StopSignals.h"
#include "framework/PropertySheet.h"

int main(int argc, char* argv[])
{
    BlockStopSignals();
    QApplication app(argc, argv);
    WhenModal<CPropertySheet>([](CPropertySheet* pSheet) { static_cast<QDialog*>(pSheet)->accept(); });
    return RunProgram(app);
}
