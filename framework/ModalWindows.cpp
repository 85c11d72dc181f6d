#include "framework/ModalWindows.h"

#include <QApplication>
#include <QDialog>
#include <QSet>

void CancelModalWindowsOver(const QWidget* pWindow)
{
    // A window that stays modal after being asked (one that refuses to close) is asked once.
    QSet<QWidget*> asked;
    while (QWidget* pModal = QApplication::activeModalWidget()) {
        if (pModal == pWindow || asked.contains(pModal))
            return;
        asked.insert(pModal);
        if (auto* pDialog = qobject_cast<QDialog*>(pModal))
            pDialog->reject();
        else
            pModal->close();
    }
}
