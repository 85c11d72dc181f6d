// The program as its main() runs it, with the port settings sheet confirmed as soon as it
// shows, so that a test can end a run whose port is open from outside. With
// PARVOLIN_TEST_SAVE_TO set, it saves the view to that path once the view is full, every
// message box answered, so that a test can end a run whose Save is under way.
#include <cstdlib>
#include <optional>

#include <QApplication>
#include <QTimer>

#include "AppFixture.h"
#include "app/Program.h"
#include "app/StopSignals.h"
#include "framework/PropertySheet.h"
#include "framework/ReportList.h"
#include "res/ResourceIds.h"

namespace {

void SaveOnceFull(CTerminalDlg* pDlg, const QString& path)
{
    auto* pPoll = new QTimer(pDlg);
    QObject::connect(pPoll, &QTimer::timeout, [pDlg, pPoll, path] {
        if (pDlg->m_listRecv->GetItemCount() < 1000)
            return;
        pPoll->stop();
        AnswerSaveDialog(path);
        Click(*pDlg, res::IDC_SAVE);
    });
    pPoll->start(20);
}

}  // namespace

int main(int argc, char* argv[])
{
    BlockStopSignals();
    QApplication app(argc, argv);
    WhenModal<CPropertySheet>([](CPropertySheet* pSheet) { static_cast<QDialog*>(pSheet)->accept(); });
    std::optional<CMessageBoxAnswerer> boxes;
    if (const char* szSaveTo = std::getenv("PARVOLIN_TEST_SAVE_TO")) {
        boxes.emplace();
        const QString path = QString::fromLocal8Bit(szSaveTo);
        WhenModal<CTerminalDlg>([path](CTerminalDlg* pDlg) { SaveOnceFull(pDlg, path); }, 20000);
    }
    return RunProgram(app);
}
