// The property sheet with real pages: tabs, buttons, the exchange on leaving a page and on OK.
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "TestSupport.h"
#include "TestTemplate.h"
#include "framework/PropertySheet.h"

using namespace test;

namespace {

// Drives a property sheet with two counting pages as a user would, by clicks, keys and text put
// into the fields. The pages count how often they are initialised and confirmed, and their
// exchange takes the field into m_nValue, so a test can tell which pages were shown and accepted.
// Sheet bundles the pages with the sheet; its Run carries out a test's steps inside the modal loop
// and returns the dialog's result, which is checked afterwards.
class CCountingPage : public CPropertyPage {
public:
    explicit CCountingPage(const res::DialogTemplate* pTemplate) : CPropertyPage(pTemplate) {}

    // The field must hold an integer. Tests make the exchange fail on purpose with an empty text
    // or "12 34".
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, kIdNumber, m_nValue); }
    bool OnInitDialog() override
    {
        ++m_nInits;
        return CPropertyPage::OnInitDialog();
    }
    // Only counts; the base class is not called.
    void OnOK() override { ++m_nOks; }

    QLineEdit* Field() { return qobject_cast<QLineEdit*>(GetDlgItem(kIdNumber)); }

    int m_nValue = 0;
    int m_nInits = 0;
    int m_nOks = 0;
};

// Page a is tab 0 and page b is tab 1, in the order they are added.
struct Sheet {
    Sheet()
    {
        sheet.AddPage(&a);
        sheet.AddPage(&b);
    }
    // Finds a button by its exact text and gives null if there is none.
    QPushButton* Button(const QString& text)
    {
        for (QPushButton* pButton : sheet.findChildren<QPushButton*>()) {
            if (pButton->text() == text)
                return pButton;
        }
        return nullptr;
    }
    QTabBar* Tabs() { return sheet.findChild<QTabWidget*>()->tabBar(); }
    // A real click in the middle of the tab, so the change goes through the sheet's own handling,
    // which can refuse it.
    void ClickTab(int index) { QTest::mouseClick(Tabs(), Qt::LeftButton, {}, Tabs()->tabRect(index).center()); }

    // Runs the sheet modally with `action` inside its loop; a sheet left open ends with -2.
    int Run(std::function<void()> action)
    {
        // Must be set up before DoModal, which does not return until the sheet is closed.
        WhenModal<CPropertySheet>([this, action = std::move(action)](CPropertySheet* pSheet) {
            if (Reactivate(pSheet))
                action();
            // A failed check leaves only the action, so control still gets here and the modal loop
            // can end.
            if (pSheet->isVisible())
                pSheet->done(-2);
        });
        return sheet.DoModal();
    }

    CCountingPage a{&kPageA};
    CCountingPage b{&kPageB};
    // Declared last, so it is destroyed first, while the pages it refers to still exist.
    CPropertySheet sheet;
};

}  // namespace

class CPropertySheetTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("parvolin")); }
    void TabsAndButtons();
    void OkTakesTheCurrentPageAndConfirmsEveryShownPage();
    void LeavingAPageNeedsItsExchangeToSucceed();
    void FailedOkKeepsTheSheetOpenOnThePage();
    void CancelWays_data();
    void CancelWays();
    void EnterInAPagePressesOk();
    void PagesOutliveTheSheet();
};

void CPropertySheetTest::TabsAndButtons()
{
    Sheet s;
    QCOMPARE(s.Tabs()->count(), 2);
    QCOMPARE(s.Tabs()->tabText(0), QStringLiteral("Page A"));
    QCOMPARE(s.Tabs()->tabText(1), QStringLiteral("Page B"));
    s.sheet.show();
    // The buttons have their final positions only once the sheet is shown and laid out; the sort
    // by x needs them.
    QVERIFY(QTest::qWaitForWindowExposed(&s.sheet));
    const QList<QPushButton*> buttons = s.sheet.findChildren<QPushButton*>();
    std::vector<QPushButton*> sorted(buttons.begin(), buttons.end());
    // findChildren does not promise the order on screen, so the buttons are put in order from left
    // to right.
    std::sort(sorted.begin(), sorted.end(), [](QPushButton* l, QPushButton* r) { return l->x() < r->x(); });
    QStringList order;
    for (QPushButton* pButton : sorted)
        order << pButton->text();
    QCOMPARE(order, (QStringList{"OK", "Cancel", "Apply", "Help"}));
    QVERIFY(s.Button("OK")->isDefault());
    QVERIFY(!s.Button("Apply")->isEnabled());
    QVERIFY(!s.Button("Help")->isEnabled());
    int nHelps = 0;
    s.sheet.SetHelpHandler([&nHelps] { ++nHelps; });
    // A disabled button ignores click(), so the count of 1 also shows that setting the handler has
    // enabled Help.
    s.Button("Help")->click();
    QCOMPARE(nHelps, 1);
    QVERIFY(!s.Button("Apply")->isEnabled());
}

void CPropertySheetTest::OkTakesTheCurrentPageAndConfirmsEveryShownPage()
{
    Sheet s;
    const int nResult = s.Run([&s] {
        QCOMPARE(s.sheet.GetActiveIndex(), 0);
        QCOMPARE(QApplication::focusWidget(), s.a.Field());
        s.a.Field()->setText(QStringLiteral("9600"));
        s.Button("OK")->click();
    });
    QCOMPARE(nResult, int(res::IDOK));
    QCOMPARE(s.a.m_nValue, 9600);
    QCOMPARE(s.a.m_nOks, 1);
    // Page b was never shown, so it is neither initialised nor confirmed.
    QCOMPARE(s.b.m_nInits, 0);
    QCOMPARE(s.b.m_nOks, 0);
}

void CPropertySheetTest::LeavingAPageNeedsItsExchangeToSucceed()
{
    Sheet s;
    SeenBox seen;
    const int nResult = s.Run([&] {
        s.a.Field()->setText(QString());
        // Set up before the click, because the message box holds up ClickTab until it is closed.
        CloseNextMessageBox(&seen);
        s.ClickTab(1);
        QVERIFY(seen.bSeen);
        QCOMPARE(seen.text, QStringLiteral("Please enter an integer."));
        QCOMPARE(s.Tabs()->currentIndex(), 0);
        QCOMPARE(s.sheet.GetActiveIndex(), 0);
        QCOMPARE(s.b.m_nInits, 0);
        // The message box took the activation; the sheet needs it back before focusWidget can name
        // the field.
        QVERIFY(Reactivate(&s.sheet));
        QCOMPARE(QApplication::focusWidget(), s.a.Field());
        s.a.Field()->setText(QStringLiteral("7"));
        s.ClickTab(1);
        QCOMPARE(s.Tabs()->currentIndex(), 1);
        QCOMPARE(s.b.m_nInits, 1);
        s.ClickTab(0);
        s.ClickTab(1);
        // Coming back to a page does not initialise it again.
        QCOMPARE(s.b.m_nInits, 1);
        s.b.Field()->setText(QStringLiteral("8"));
        s.Button("OK")->click();
    });
    QCOMPARE(nResult, int(res::IDOK));
    QCOMPARE(s.a.m_nValue, 7);
    QCOMPARE(s.b.m_nValue, 8);
    // Page a is confirmed too, although b is the current page when OK is pressed.
    QCOMPARE(s.a.m_nOks, 1);
    QCOMPARE(s.b.m_nOks, 1);
}

void CPropertySheetTest::FailedOkKeepsTheSheetOpenOnThePage()
{
    Sheet s;
    SeenBox seen;
    s.Run([&] {
        s.a.Field()->setText(QStringLiteral("12 34"));
        CloseNextMessageBox(&seen);
        s.Button("OK")->click();
        QVERIFY(seen.bSeen);
        QVERIFY(s.sheet.isVisible());
        QCOMPARE(s.a.m_nOks, 0);
    });
    // -2 comes from Run, so the sheet was still open when the steps ended.
    QCOMPARE(s.sheet.result(), -2);
}

void CPropertySheetTest::CancelWays_data()
{
    QTest::addColumn<int>("way");
    QTest::newRow("Cancel button") << 0;
    QTest::newRow("Esc in a page's edit") << 1;
    QTest::newRow("close box") << 2;
}

void CPropertySheetTest::CancelWays()
{
    QFETCH(int, way);
    Sheet s;
    const int nResult = s.Run([&] {
        // This is no integer, so an exchange would fail; closing with IDCANCEL shows that none
        // stands in the way.
        s.a.Field()->setText(QStringLiteral("not checked on cancel"));
        if (way == 0)
            s.Button("Cancel")->click();
        else if (way == 1)
            QTest::keyClick(s.a.Field(), Qt::Key_Escape);
        else
            s.sheet.close();
    });
    QCOMPARE(nResult, int(res::IDCANCEL));
    QCOMPARE(s.a.m_nOks, 0);
}

void CPropertySheetTest::EnterInAPagePressesOk()
{
    Sheet s;
    const int nResult = s.Run([&] {
        s.a.Field()->setText(QStringLiteral("5"));
        // The key goes to the edit field and has to reach the default button from there.
        QTest::keyClick(s.a.Field(), Qt::Key_Return);
    });
    QCOMPARE(nResult, int(res::IDOK));
    QCOMPARE(s.a.m_nValue, 5);
}

// Pages belong to their owner, whichever goes first.
void CPropertySheetTest::PagesOutliveTheSheet()
{
    CCountingPage page(&kPageA);
    {
        CPropertySheet sheet;
        sheet.AddPage(&page);
    }
    QVERIFY(page.Field());
    // A Qt parent deletes its children, so the sheet must have let go of the page before it was
    // destroyed.
    QCOMPARE(page.parentWidget(), nullptr);
    CPropertySheet sheet;
    {
        CCountingPage shortLived(&kPageB);
        sheet.AddPage(&shortLived);
    }
    // The other order: a destroyed page takes its tab with it, and a sheet without pages does not
    // run but returns -1.
    QCOMPARE(sheet.findChild<QTabWidget*>()->count(), 0);
    QCOMPARE(sheet.DoModal(), -1);
}

QTEST_MAIN(CPropertySheetTest)
#include "PropertySheetTest.moc"
