/*
 * Shows a modal Qt message box for the application and reports IDOK however the user closes it.
 */
#include "framework/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

#include "res/ResourceIds.h"

namespace {

QMessageBox::Icon QtIcon(MbIcon icon)
{
    switch (icon) {
    case MbIcon::Stop:
        return QMessageBox::Critical;
    case MbIcon::Information:
        return QMessageBox::Information;
    case MbIcon::Question:
        return QMessageBox::Question;
    case MbIcon::Exclamation:
        break;
    }
    return QMessageBox::Warning;
}

}  // namespace

int AfxMessageBox(const QString& text, MbIcon icon)
{
    QMessageBox box(QtIcon(icon), QCoreApplication::applicationName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    // Plain text, since Qt would otherwise guess the format and could render a message that
    // contains tags as rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return res::IDOK;
}
