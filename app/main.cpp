#include <QApplication>
#include <QFileInfo>

#include "app/TerminalApp.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Message boxes carry the executable's file name without extension as their caption.
    QApplication::setApplicationName(QFileInfo(QApplication::applicationFilePath()).completeBaseName());
    CTerminalApp theApp{CProfile(ProfilePath())};
    theApp.InitInstance();
    return 0;
}
