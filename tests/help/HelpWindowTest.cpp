/*
 * Checks the help window through ShowHelpWindow and what can be seen from outside: the top-level
 * widgets, found by visibility and title, and the plain text of the text browser inside. The tests
 * cover its life, one window that is shown again, moved to another parent, closed with Esc and
 * opened anew, and the passages its text must contain. Closing deletes the window through a
 * deferred delete, so tests that look at the result deliver those events by hand first.
 */
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "app/HelpWindow.h"
#include "res/CheckKinds.h"

namespace {

// The open help windows among the top-level widgets.
QList<QWidget*> HelpWindows()
{
    QList<QWidget*> found;
    // A hidden window is not counted even while its object lives, so a test that needs to know
    // whether it is the same object holds a QPointer to it.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QString::fromUtf8("Parvolin 帮助"))
            found.append(w);
    return found;
}

}  // namespace

class CHelpWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_configDir;

private slots:
    // Set before any test opens a window, so configuration looked up through this variable comes
    // from an empty temporary directory and not from the user's own.
    void initTestCase() { qputenv("XDG_CONFIG_HOME", m_configDir.path().toUtf8()); }
    void cleanup();
    void OpensOnceAndRaisesOnTheSecondCall();
    void ShowsTheSyntaxKindsProfileAndPermission();
    void MovesOverToAnotherParent();
    void NamesTheFrameWindowAndItsExport();
    void EscClosesItAndNotTheParent();
    void OpensAnewAfterItWasClosed();
};

void CHelpWindowTest::cleanup()
{
    // Runs after each test, when its local parent dialogs are already destroyed along with their
    // child windows; what is found here has outlived its test.
    for (QWidget* w : HelpWindows())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void CHelpWindowTest::OpensOnceAndRaisesOnTheSecondCall()
{
    QDialog parent;
    parent.show();
    ShowHelpWindow(&parent);
    QCOMPARE(HelpWindows().size(), 1);
    QPointer<QWidget> first = HelpWindows().front();
    QCOMPARE(first->parentWidget(), &parent);
    QVERIFY(first->isWindow());
    QVERIFY(!first->isModal());

    // Hidden, not closed: the second call must bring back this same object instead of creating
    // another.
    first->hide();
    ShowHelpWindow(&parent);
    QCOMPARE(HelpWindows().size(), 1);
    QCOMPARE(HelpWindows().front(), first.data());
}

void CHelpWindowTest::ShowsTheSyntaxKindsProfileAndPermission()
{
    QDialog parent;
    ShowHelpWindow(&parent);
    QCOMPARE(HelpWindows().size(), 1);
    auto* pText = HelpWindows().front()->findChild<QTextBrowser*>();
    QVERIFY(pText);
    const QString text = pText->toPlainText();
    const char* expected[] = {R"(\41\42)", R"(\84\0A)", R"(57*\0D)", "parvolin.INI",
                              "[COMMUNICATION]", "COM1=/dev/ttyUSB0", "/dev/ttyS15",
                              "sudo usermod -aG dialout $USER"};
    for (const char* s : expected)
        QVERIFY2(text.contains(QString::fromUtf8(s)), s);
    for (const char* kind : res::kCheckKindTexts)
        QVERIFY2(text.contains(QString::fromUtf8(kind)), kind);
    // A control is named by its label as the user sees it, without the mnemonic's "&".
    QVERIFY(text.contains(QString::fromUtf8("“COM” 按钮")));
    // On failure the message shows the text around the stray "&".
    QVERIFY2(!text.contains(QLatin1Char('&')), qPrintable(text.mid(text.indexOf(QLatin1Char('&')) - 20, 40)));
}

void CHelpWindowTest::NamesTheFrameWindowAndItsExport()
{
    QDialog parent;
    ShowHelpWindow(&parent);
    const QString text = HelpWindows().front()->findChild<QTextBrowser*>()->toPlainText();
    for (const char* s : {"帧(F)", "Alt+F", "导出…", "Ctrl+E",
                          "index,time,delta_ms,direction,length,bytes,check,verdict,pair,response_ms,decoded",
                          "超时", "回显", "应答超时", "mbrtu", "mbrtu.tcp.port:502"})
        QVERIFY2(text.contains(QString::fromUtf8(s)), s);
}

void CHelpWindowTest::MovesOverToAnotherParent()
{
    QDialog mainWindow;
    QDialog sheet(&mainWindow);
    ShowHelpWindow(&mainWindow);
    QPointer<QWidget> help = HelpWindows().front();
    // The window must change its parent and stay the same object. A replacement would leave the
    // QPointer null or differ from it in the last check.
    ShowHelpWindow(&sheet);
    QVERIFY(help);
    QCOMPARE(help->parentWidget(), &sheet);
    QCOMPARE(HelpWindows().size(), 1);
    QCOMPARE(HelpWindows().front(), help.data());
}

void CHelpWindowTest::EscClosesItAndNotTheParent()
{
    QDialog parent;
    parent.show();
    ShowHelpWindow(&parent);
    QPointer<QWidget> help = HelpWindows().front();
    // The key goes to the browser inside the window, so Esc must work while the text has the
    // focus.
    QTest::keyClick(help->findChild<QTextBrowser*>(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The null pointer shows that the window was deleted and not just hidden.
    QVERIFY(!help);
    QVERIFY(parent.isVisible());
}

void CHelpWindowTest::OpensAnewAfterItWasClosed()
{
    QDialog parent;
    ShowHelpWindow(&parent);
    HelpWindows().front()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(HelpWindows().isEmpty());
    ShowHelpWindow(&parent);
    QCOMPARE(HelpWindows().size(), 1);
}

QTEST_MAIN(CHelpWindowTest)
#include "HelpWindowTest.moc"
