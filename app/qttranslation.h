#pragma once

#include <QLocale>

class QCoreApplication;

// Qt's own texts (the file dialogs, the standard buttons) in locale's
// language, from the translations Qt ships: for the editor, Hungarian
// whatever the user's locale, as all its own texts are. Returns whether a
// translation was found.
bool installQtTranslation(QCoreApplication &application,
                          const QLocale &locale = QLocale(QLocale::Hungarian, QLocale::Hungary));

// The messages the core shares with terkep, which writes them in English, in
// the editor's one language, Hungarian, whatever the locale. Returns whether
// the translation loaded.
bool installProgramTranslation(QCoreApplication &application);
