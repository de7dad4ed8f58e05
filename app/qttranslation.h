#pragma once

#include <QLocale>

class QCoreApplication;

// Qt's own texts (the file dialogs, the standard buttons) in the locale's
// language, from the translations Qt ships. Returns whether a translation
// was found.
bool installQtTranslation(QCoreApplication &application, const QLocale &locale = QLocale::system());

// The messages the core shares with terkep, which writes them in English, in
// the editor's one language, Hungarian, whatever the locale. Returns whether
// the translation loaded.
bool installProgramTranslation(QCoreApplication &application);
