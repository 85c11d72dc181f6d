#pragma once
// Answering the program's save dialog, Qt's own rather than the desktop's, as the user does.
#include <functional>

#include <QFileDialog>
#include <QLineEdit>
#include <QString>
#include <QTest>

#include "WhenModal.h"

// Answers the next save dialog once `look`, if given, has seen it: types `typed` into its file
// name and presses Enter, as the user saves; with `bSave` false, cancels it instead. The dialog
// is answered before anything about it is checked, so a failed check never leaves it open.
inline void AnswerSaveDialog(const QString& typed, bool bSave = true,
                             std::function<void(QFileDialog*)> look = {})
{
    WhenModal<QFileDialog>([typed, bSave, look = std::move(look)](QFileDialog* pDialog) {
        if (look)
            look(pDialog);
        auto* pName = pDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (bSave && pName) {
            pName->setText(typed);
            QTest::keyClick(pName, Qt::Key_Return);
        } else {
            pDialog->reject();
        }
        QVERIFY(pName);
        QVERIFY(pDialog->testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(pDialog->acceptMode(), QFileDialog::AcceptSave);
    });
}
