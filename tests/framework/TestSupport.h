#pragma once
// What the framework's window tests share: a message box recorded and answered, a dialog run
// modally with an action inside its loop.
#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "WhenModal.h"
#include "framework/Dialog.h"

struct SeenBox {
    bool bSeen = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    QWidget* pParent = nullptr;
    // A box that never came must not be recorded into a later test's stack.
    QPointer<QTimer> pWatch;
    ~SeenBox() { delete pWatch; }
};

// Records the next message box and presses its OK button.
inline void CloseNextMessageBox(SeenBox* pSeen)
{
    pSeen->pWatch = WhenModal<QMessageBox>([pSeen](QMessageBox* pBox) {
        pSeen->bSeen = true;
        pSeen->title = pBox->windowTitle();
        pSeen->text = pBox->text();
        pSeen->icon = pBox->icon();
        pSeen->format = pBox->textFormat();
        pSeen->pParent = pBox->parentWidget();
        pBox->button(QMessageBox::Ok)->click();
    });
}

// Waits until `pWindow` is the active window again, as the window manager makes it once a
// message box over it has closed.
inline bool Reactivate(QWidget* pWindow)
{
    pWindow->activateWindow();
    return QTest::qWaitForWindowActive(pWindow);
}

// Runs the dialog modally, does `action` inside its loop once the dialog is active, and
// returns DoModal's result; a dialog that the action left open ends with -2.
inline int RunModal(CDialog& dlg, std::function<void(CDialog*)> action)
{
    WhenModal<CDialog>([action = std::move(action)](CDialog* pDlg) {
        if (Reactivate(pDlg))
            action(pDlg);
        if (pDlg->isVisible())
            pDlg->EndDialog(-2);
    });
    return dlg.DoModal();
}
