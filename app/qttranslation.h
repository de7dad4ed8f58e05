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

// Makes Hungarian the locale Qt's dialogs format by: the file dialog's sizes
// and dates and the print dialog's numbers follow the system's locale,
// which Qt reads from the environment once, when it is first asked. Call
// before the QApplication, once the C library's locale is set (a
// QCoreApplication has set it); the environment is left as it was, for
// whatever the editor starts.
void useHungarianLocale();
