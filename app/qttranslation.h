#pragma once

#include <QLocale>

class QCoreApplication;

// Qt's own texts (the file dialogs, the standard buttons) in the locale's
// language, from the translations Qt ships. The program's own texts are not
// translated. Returns whether a translation was found.
bool installQtTranslation(QCoreApplication &application, const QLocale &locale = QLocale::system());
