// The size the main window opens at: as wide as the receive view's three columns need where
// the screen has room, the template's size where it has not. Run on two offscreen screens.
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include "AppFixture.h"
#include "framework/ReportList.h"
#include "res/ResourceIds.h"

namespace {

constexpr int kRows = 40;  // enough for the vertical scroll bar at any size tried

// Fills the view from the line, so that the vertical scroll bar shows.
bool FillView(CAppFixture& fixture, CTestTerminalDlg& dlg)
{
    fixture.m_pty.PeerSend(Bytes(16 * kRows, 0x41));
    return CAppFixture::WaitFor([&] {
        return dlg.m_listRecv->GetItemCount() == kRows && dlg.m_listRecv->verticalScrollBar()->isVisible();
    });
}

QSize TemplateSize(const CTestTerminalDlg& dlg)
{
    return dlg.DialogUnitsToPixels({0, 0, 323, 204}).size();
}

}  // namespace

class COpeningSizeTest : public QObject {
    Q_OBJECT
private slots:
    void opensWideEnoughForTheColumnsWhereTheScreenAllows();
    void clearScrollsBackToTheLeftEdge();
};

void COpeningSizeTest::opensWideEnoughForTheColumnsWhereTheScreenAllows()
{
    CAppFixture fixture;
    auto pDlg = fixture.StartWindow();
    QVERIFY(QTest::qWaitForWindowExposed(pDlg.get()));
    QVERIFY(FillView(fixture, *pDlg));
    CListCtrl& list = *pDlg->m_listRecv;
    const int nColumns = list.header()->length();
    const int nScreen = pDlg->screen()->availableGeometry().width();
    if (nScreen >= 1280) {
        QCOMPARE(list.horizontalScrollBar()->maximum(), 0);
        QVERIFY2(nColumns <= list.viewport()->width(),
                 qPrintable(QStringLiteral("columns %1 px, view %2 px").arg(nColumns).arg(list.viewport()->width())));
        QCOMPARE(pDlg->height(), TemplateSize(*pDlg).height());
        // Laid out as any resize lays it out: the buttons against the right edge.
        const QWidget* pClear = pDlg->GetDlgItem(res::IDC_CLEAR);
        QCOMPARE(pClear->geometry().right(), pDlg->width() - 2);
    } else {
        QVERIFY2(nScreen < pDlg->width() - list.width() + nColumns,
                 "a screen with room for the columns belongs to the other case");
        QCOMPARE(pDlg->size(), TemplateSize(*pDlg));
    }
}

void COpeningSizeTest::clearScrollsBackToTheLeftEdge()
{
    CAppFixture fixture;
    auto pDlg = fixture.StartWindow();
    QVERIFY(QTest::qWaitForWindowExposed(pDlg.get()));
    pDlg->resize(400, pDlg->height());
    QVERIFY(FillView(fixture, *pDlg));
    QScrollBar* pSideways = pDlg->m_listRecv->horizontalScrollBar();
    QVERIFY(pSideways->maximum() > 0);
    pSideways->setValue(pSideways->maximum());
    qobject_cast<QPushButton*>(pDlg->GetDlgItem(res::IDC_CLEAR))->click();
    QCOMPARE(pDlg->m_listRecv->GetItemCount(), 0);
    QCOMPARE(pSideways->value(), 0);
}

QTEST_MAIN(COpeningSizeTest)
#include "OpeningSizeTest.moc"
