#pragma once
// Qt's own translations of its standard dialogs and buttons (the file dialog, message box
// buttons), so that they speak the desktop's language; the program's own texts are untouched.
class QCoreApplication;
class QLocale;
class QTranslator;

// Installs the qtbase translation for `locale` from Qt's translations directory on `app` and
// returns it (owned by `app`); nullptr when there is none for that locale, English then stays.
QTranslator* InstallQtTranslations(QCoreApplication& app, const QLocale& locale);
