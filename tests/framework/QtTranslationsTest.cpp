// Qt's own translations, as the program installs them for the desktop's locale: the save
// dialog's texts follow it, where Qt has a translation for it.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include "framework/QtTranslations.h"

// Installs Qt's translations for one locale per row and reads the Save button and the window title
// of a save dialog. Where Qt has no translation, the installer must return null and the texts stay
// English.
class CQtTranslationsTest : public QObject {
    Q_OBJECT
private slots:
    void SaveDialogFollowsTheLocale_data();
    void SaveDialogFollowsTheLocale();
};

void CQtTranslationsTest::SaveDialogFollowsTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("saveButton");
    QTest::addColumn<QString>("title");
    QTest::newRow("simplified Chinese") << "zh_CN" << true << u"保存(&S)"_qs << u"另存为"_qs;
    QTest::newRow("traditional Chinese") << "zh_TW" << true << u"儲存(&S)"_qs << u"另存新檔"_qs;
    QTest::newRow("no translation") << "eo" << false << u"&Save"_qs << u"Save As"_qs;
}

void CQtTranslationsTest::SaveDialogFollowsTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(bool, installed);
    QFETCH(QString, saveButton);
    QFETCH(QString, title);
    QTranslator* pTranslator = InstallQtTranslations(*QCoreApplication::instance(), QLocale(locale));
    QCOMPARE(pTranslator != nullptr, installed);
    {
        QFileDialog dialog;
        // A native dialog would not offer Qt's own button box to look into.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        auto* pButtons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(pButtons);
        QCOMPARE(pButtons->button(QDialogButtonBox::Save)->text(), saveButton);
        QCOMPARE(dialog.windowTitle(), title);
    }
    // The dialog is gone by now. A destroyed QTranslator removes itself from the application, so
    // the next row starts without it; deleting null does nothing.
    delete pTranslator;
}

QTEST_MAIN(CQtTranslationsTest)
#include "QtTranslationsTest.moc"
