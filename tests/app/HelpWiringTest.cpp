// The Help button of the port settings sheet and F1 in the main window open the help window,
// each time as a child of the window it was asked from, so a modal sheet leaves it usable.
#include <QPushButton>
#include <QTest>

#include "AppFixture.h"
#include "app/TerminalApp.h"
#include "framework/Profile.h"
#include "framework/PropertySheet.h"

namespace {

QWidget* ShownHelpWindow()
{
    for (QWidget* pWindow : QApplication::topLevelWidgets()) {
        if (pWindow->isVisible() && pWindow->windowTitle() == QString::fromUtf8("Parvolin 帮助"))
            return pWindow;
    }
    return nullptr;
}

// The window the help window belongs to, or nullptr when none is shown.
QWidget* HelpOwner()
{
    QWidget* pHelp = ShownHelpWindow();
    return pHelp && pHelp->parentWidget() ? pHelp->parentWidget()->window() : nullptr;
}

}  // namespace

class CHelpWiringTest : public QObject {
    Q_OBJECT
private slots:
    void sheetHelpAndF1OpenTheHelp()
    {
        CAppFixture fixture;
        bool bSheetOwnsHelp = false;
        bool bMainOwnsHelp = false;
        bool bMainActive = false;
        WhenModal<CPropertySheet>([&](CPropertySheet* pSheet) {
            for (QPushButton* pButton : pSheet->findChildren<QPushButton*>()) {
                if (pButton->text() == QStringLiteral("Help"))
                    pButton->click();
            }
            bSheetOwnsHelp = HelpOwner() == pSheet;
            static_cast<QDialog*>(pSheet)->accept();
        });
        WhenModal<CTerminalDlg>([&](CTerminalDlg* pDlg) {
            // Shortcuts reach only the active window.
            pDlg->activateWindow();
            bMainActive = QTest::qWaitForWindowActive(pDlg);
            QTest::keyClick(pDlg->focusWidget() ? pDlg->focusWidget() : pDlg, Qt::Key_F1);
            bMainOwnsHelp = HelpOwner() == pDlg;
            static_cast<QDialog*>(pDlg)->reject();
        });
        CTerminalApp app{CProfile(ProfilePath())};
        app.InitInstance();
        QVERIFY(bSheetOwnsHelp);
        QVERIFY(bMainActive);
        QVERIFY(bMainOwnsHelp);
    }
};

QTEST_MAIN(CHelpWiringTest)
#include "HelpWiringTest.moc"
