// Alt and a letter reach one control: in each window, no two controls the user sees at once
// share a mnemonic. The main window, each page of the port settings sheet, and the frame window
// with its polling pane, paused and running.
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "AppFixture.h"
#include "app/frames/FrameWnd.h"
#include "framework/PropertySheet.h"

namespace {

// The texts that carry a mnemonic in what `window` shows now.
QStringList MnemonicTexts(const QWidget& window)
{
    QStringList texts;
    for (const QWidget* pWidget : window.findChildren<QWidget*>()) {
        if (pWidget->window() != &window || !pWidget->isVisibleTo(&window))
            continue;
        if (const auto* pButton = qobject_cast<const QAbstractButton*>(pWidget))
            texts << pButton->text();
        else if (const auto* pLabel = qobject_cast<const QLabel*>(pWidget); pLabel && pLabel->buddy())
            texts << pLabel->text();
        else if (const auto* pGroup = qobject_cast<const QGroupBox*>(pWidget))
            texts << pGroup->title();
        else if (const auto* pTabs = qobject_cast<const QTabBar*>(pWidget)) {
            for (int tab = 0; tab < pTabs->count(); ++tab)
                texts << pTabs->tabText(tab);
        }
    }
    return texts;
}

// "Alt+T: 结束符(&T), 应答超时(&T)" for each mnemonic that more than one text of `window` has.
QStringList Clashes(const QWidget& window)
{
    QMap<QString, QStringList> byKey;
    for (const QString& text : MnemonicTexts(window)) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty())
            byKey[key.toString()] << text;
    }
    QStringList clashes;
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it) {
        if (it.value().size() > 1)
            clashes << it.key() + ": " + it.value().join(", ");
    }
    return clashes;
}

}  // namespace

class CMnemonicTest : public QObject {
    Q_OBJECT
private slots:
    void eachSheetPageHasMnemonicsOfItsOwn()
    {
        CAppFixture fixture;
        QStringList clashes;
        int nPages = 0;
        auto pDlg = fixture.StartWindow(true, [&](QDialog* pDialog) {
            auto* pSheet = static_cast<CPropertySheet*>(pDialog);
            for (int page = 0; pSheet->SetActivePage(page); ++page, ++nPages) {
                for (const QString& clash : Clashes(*pSheet))
                    clashes << QStringLiteral("page %1, %2").arg(page).arg(clash);
            }
            pSheet->SetActivePage(0);
        });
        QVERIFY(nPages >= 3);
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join("; ")));
    }

    void eachWindowHasMnemonicsOfItsOwn()
    {
        CAppFixture fixture;
        auto pDlg = fixture.StartWindow();
        pDlg->m_btnFrames->click();
        CFrameWnd* pFrames = pDlg->m_pFrameWnd;
        QVERIFY(pFrames && QTest::qWaitForWindowExposed(pFrames));
        const struct {
            const char* name;
            const QWidget* pWindow;
            std::function<void()> before;
        } windows[] = {
            {"main window", pDlg.get(), {}},
            {"frame window", pFrames, {}},
            {"frame window, paused", pFrames, [&] { pFrames->OnPause(); }},
        };
        for (const auto& window : windows) {
            if (window.before)
                window.before();
            const QStringList clashes = Clashes(*window.pWindow);
            QVERIFY2(clashes.isEmpty(), qPrintable(QString::fromUtf8(window.name) + ": " + clashes.join("; ")));
        }
        QVERIFY(MnemonicTexts(*pFrames).contains(QStringLiteral("继续(&O)")));
    }
};

QTEST_MAIN(CMnemonicTest)
#include "MnemonicTest.moc"
