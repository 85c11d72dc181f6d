// The main window's layout: the template's at start, the right-hand buttons and the stretched
// send text, history and list after a resize, the same for the same size however it was
// reached; and every text whole at the template size, in the main window and the sheet.
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTest>

#include "AppFixture.h"
#include "ComPageView.h"
#include "TextFit.h"
#include "framework/ReportList.h"
#include "res/ResourceIds.h"
#include "res/Template.h"

using namespace res;

namespace {

constexpr int kRightButtons[] = {ID_COM_SETUP, IDC_SEND, IDC_CONTINUOUS, IDC_PAUSE,
                                 IDC_CONTINUE, IDC_ADD_CHECK, IDC_SAVE, IDC_CLEAR};

// The control's rectangle in the template, in the window's pixels.
QRect TemplateRect(const CDialog& dlg, int id)
{
    for (const Control& control : FindTemplate(IDD_TERMINAL_DIALOG)->controls) {
        if (control.id == id)
            return dlg.DialogUnitsToPixels(control.rect);
    }
    return {};
}

std::vector<QRect> Geometries(const QWidget& window)
{
    std::vector<QRect> rects;
    for (const QWidget* pChild : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        rects.push_back(pChild->geometry());
    return rects;
}

// Where the layout for a client area of cx by cy differs from the rule: buttons against the
// right edge, the send text, the list and the history as wide as leaves their left margin
// free on the right of the buttons, the list down to that margin from the bottom.
QStringList LayoutFaults(const CDialog& dlg, int cx, int cy)
{
    QStringList faults;
    const auto fault = [&faults](int id, const QString& what, int nIs, int nShould) {
        if (nIs != nShould)
            faults << QStringLiteral("%1 %2 %3, not %4").arg(id).arg(what).arg(nIs).arg(nShould);
    };
    const int nButtonWidth = TemplateRect(dlg, IDC_CLEAR).width();
    for (int id : kRightButtons) {
        const QRect is = dlg.GetDlgItem(id)->geometry();
        const QRect was = TemplateRect(dlg, id);
        fault(id, "right edge", is.x() + is.width(), cx - 1);
        fault(id, "top", is.top(), was.top());
        fault(id, "size", is.width() * 1000 + is.height(), was.width() * 1000 + was.height());
    }
    for (int id : {IDC_EDIT_SEND, IDC_LIST_RECV, IDC_HISTORY}) {
        const QRect is = dlg.GetDlgItem(id)->geometry();
        const QRect was = TemplateRect(dlg, id);
        fault(id, "top left", is.x() * 1000 + is.y(), was.x() * 1000 + was.y());
        fault(id, "width", is.width(), cx - 2 * was.x() - nButtonWidth);
    }
    const QRect list = dlg.GetDlgItem(IDC_LIST_RECV)->geometry();
    const QRect listWas = TemplateRect(dlg, IDC_LIST_RECV);
    fault(IDC_LIST_RECV, "height", list.height(), cy - listWas.y() - listWas.x());
    const QRect edit = dlg.GetDlgItem(IDC_EDIT_SEND)->geometry();
    fault(IDC_EDIT_SEND, "height", edit.height(), TemplateRect(dlg, IDC_EDIT_SEND).height());
    return faults;
}

bool ResizeTo(QWidget& window, int cx, int cy)
{
    window.resize(cx, cy);
    return CAppFixture::WaitFor([&] { return window.size() == QSize(cx, cy); });
}

// Texts that do not fit, controls that overlap (a group box may frame others, a combo box
// counts closed) and controls outside `area`.
QStringList FitFaults(const QWidget& parent, const QRect& area)
{
    QStringList faults;
    std::vector<const QWidget*> placed;
    for (const QWidget* pWidget : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QString name = QStringLiteral("%1 '%2'").arg(pWidget->metaObject()->className(),
                                                             pWidget->property("text").toString());
        if (const QString misfit = TextMisfit(pWidget); !misfit.isEmpty())
            faults << name + ": " + misfit;
        if (!area.contains(pWidget->geometry()))
            faults << name + ": outside";
        if (qobject_cast<const QGroupBox*>(pWidget))
            continue;
        for (const QWidget* pOther : placed) {
            if (pOther->geometry().intersects(pWidget->geometry()))
                faults << name + " overlaps " + pOther->metaObject()->className();
        }
        placed.push_back(pWidget);
    }
    return faults;
}

}  // namespace

class CLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void resizeFollowsTheNewSize_data();
    void resizeFollowsTheNewSize();
    void sameSizeGivesTheSameLayout();
    void sizeChangesDuringStartUpLeaveTheTemplateLayout();
    void templateSizeShowsEveryTextWhole();
};

void CLayoutTest::resizeFollowsTheNewSize_data()
{
    QTest::addColumn<int>("cx");
    QTest::addColumn<int>("cy");
    QTest::newRow("wider and taller") << 1000 << 700;
    QTest::newRow("narrower and lower") << 500 << 300;
    QTest::newRow("wider only") << 1200 << 408;
}

void CLayoutTest::resizeFollowsTheNewSize()
{
    QFETCH(int, cx);
    QFETCH(int, cy);
    CAppFixture fixture;
    auto pDlg = fixture.StartWindow();
    QVERIFY(ResizeTo(*pDlg, cx, cy));
    const QStringList faults = LayoutFaults(*pDlg, cx, cy);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
}

// However the size was reached: other sizes, maximised, minimised and restored.
void CLayoutTest::sameSizeGivesTheSameLayout()
{
    CAppFixture fixture;
    auto pDlg = fixture.StartWindow();
    QVERIFY(ResizeTo(*pDlg, 800, 500));
    const std::vector<QRect> once = Geometries(*pDlg);
    for (const QSize size : {QSize(400, 250), QSize(1300, 900), QSize(801, 499), QSize(640, 480)})
        QVERIFY(ResizeTo(*pDlg, size.width(), size.height()));
    pDlg->showMaximized();
    QVERIFY(CAppFixture::WaitFor([&] { return pDlg->isMaximized(); }));
    pDlg->showNormal();
    pDlg->showMinimized();
    QVERIFY(CAppFixture::WaitFor([&] { return pDlg->isMinimized(); }));
    pDlg->showNormal();
    QVERIFY(CAppFixture::WaitFor([&] { return !pDlg->isMinimized(); }));
    QVERIFY(ResizeTo(*pDlg, 800, 500));
    QVERIFY(Geometries(*pDlg) == once);
    const QStringList faults = LayoutFaults(*pDlg, 800, 500);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
}

// While the start sheet is open the window is not yet set up: a size change then keeps the
// template's layout, which the window shows first; the first resize after start lays it out.
void CLayoutTest::sizeChangesDuringStartUpLeaveTheTemplateLayout()
{
    CAppFixture fixture;
    const std::vector<QRect> templateLayout = Geometries(CTestTerminalDlg(fixture.m_pty.DevicePaths()));
    auto pDlg = fixture.StartWindow(true, [](QDialog* pSheet) {
        QWidget* pMain = pSheet->parentWidget();
        const QSize old = pMain->size();
        pMain->resize(900, 650);
        QResizeEvent event(pMain->size(), old);
        QCoreApplication::sendEvent(pMain, &event);
    });
    QVERIFY(CAppFixture::WaitFor([&] { return pDlg->isVisible(); }));
    QCOMPARE(pDlg->size(), QSize(900, 650));
    QVERIFY(Geometries(*pDlg) == templateLayout);
    QVERIFY(ResizeTo(*pDlg, 901, 650));
    const QStringList faults = LayoutFaults(*pDlg, 901, 650);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
}

void CLayoutTest::templateSizeShowsEveryTextWhole()
{
    CAppFixture fixture;
    QStringList sheetFaults;
    auto pDlg = fixture.StartWindow(false, [&sheetFaults](QDialog* pSheet) {
        CComPage* pPage = ComPageOf(pSheet);
        const QRect pageArea = pPage->DialogUnitsToPixels({0, 0, 205, 106});
        if (pPage->size() != pageArea.size())
            sheetFaults << QStringLiteral("page is %1x%2").arg(pPage->width()).arg(pPage->height());
        if (!pSheet->rect().contains(QRect(pPage->mapTo(pSheet, QPoint()), pPage->size())))
            sheetFaults << QStringLiteral("page is cut by the sheet");
        sheetFaults << FitFaults(*pPage, pageArea);
        for (const QPushButton* pButton : pSheet->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
            if (const QString misfit = TextMisfit(pButton); !misfit.isEmpty())
                sheetFaults << pButton->text() + ": " + misfit;
        }
        const auto* pTabs = pSheet->findChild<QTabWidget*>();
        if (pTabs->tabBar()->sizeHint().width() > pTabs->width())
            sheetFaults << QStringLiteral("tabs are cut");
    });
    QVERIFY2(sheetFaults.isEmpty(), qPrintable(sheetFaults.join("; ")));
    QStringList faults = FitFaults(*pDlg, pDlg->rect());
    const QHeaderView* pHeader = pDlg->m_listRecv->header();
    for (int nCol = 0; nCol < pHeader->count(); ++nCol) {
        const QString heading = pHeader->model()->headerData(nCol, Qt::Horizontal).toString();
        if (pHeader->fontMetrics().horizontalAdvance(heading) > pHeader->sectionSize(nCol))
            faults << heading + ": heading cut";
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
}

QTEST_MAIN(CLayoutTest)
#include "LayoutTest.moc"
