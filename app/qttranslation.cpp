/*
 * Installs Qt's and the program's message catalogues and primes Qt's system locale with Hungarian.
 * Both installers give the translator to the application as its parent and delete it at once when
 * loading fails.
 */
#include "app/qttranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool installQtTranslation(QCoreApplication &application, const QLocale &locale)
{
    auto *translator = new QTranslator(&application);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

bool installProgramTranslation(QCoreApplication &application)
{
    Q_INIT_RESOURCE(translations);
    auto *translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral(":/i18n/terkepcore_hu.qm"))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void useHungarianLocale()
{
    // A variable set to an empty string differs from one that is not set, so both facts are kept
    // to restore it exactly.
    const bool had = qEnvironmentVariableIsSet("LC_ALL");
    const QByteArray was = qgetenv("LC_ALL");
    qputenv("LC_ALL", "hu_HU.UTF-8");
    (void)QLocale::system().name();
    if (had)
        qputenv("LC_ALL", was);
    else
        qunsetenv("LC_ALL");
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
}
