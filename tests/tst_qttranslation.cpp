/*
 * Reads the texts that users see from live dialogs and from the translation files. Modal boxes
 * block their caller, so each test queues a function beforehand that runs inside the box's own
 * event loop, collects the texts and closes it. Translators are installed on the one application
 * object that all tests share, so the tests that install them remove them again. The last two
 * tests compare the program's messages with the kept Hungarian file, and main sets the locale
 * before the application exists.
 */
#include "app/dialogs.h"
#include "app/qttranslation.h"
#include "table/placing.h"
#include "support/files.h"
#include "table/objecttable.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPrinter>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QXmlStreamReader>

// The editor's texts, Qt's own and the program's, are Hungarian whatever
// the locale; terkep's are English.
class TestQtTranslation : public QObject
{
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void fileDialogFormatsInHungarian();
    void coreMessagesInHungarian_data();
    void coreMessagesInHungarian();
    void everyMessageIsTranslated();
    void everyMessageIsInTheTranslation();
};

void TestQtTranslation::texts_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QStringList>("dialog"); // the open dialog's buttons and its name label
    QTest::addColumn<QStringList>("questions"); // the buttons of a question, then of the close question
    QTest::addColumn<QStringList>("printing");  // the print dialog's title, Print and Cancel, and its file choice
    // The editor's: Hungarian whatever the user's locale.
    const QStringList hungarianDialog{ "&Megnyitás", "Mégse", "Fájl &neve:" };
    // Two boxes share one list, with "|" between them: first the question with Yes and No, then
    // the close question, which adds Cancel.
    const QStringList hungarianQuestions{ "&Igen", "&Nem", "|", "&Igen", "&Nem", "Mégse" };
    const QStringList hungarianPrinting{ "Nyomtatás", "&Nyomtatás", "Mégse", "Nyomtatás fájlba (PDF)" };
    // The same expected texts for each locale show that the user's own has no influence.
    for (const char *locale : { "hu_HU", "de_DE", "en_US", "C" })
        QTest::newRow(locale) << locale << true << hungarianDialog << hungarianQuestions << hungarianPrinting;
    // Where no catalogue is found, Qt's own English.
    QTest::newRow("no catalogue") << "C" << false << QStringList{ "&Open", "Cancel", "File &name:" }
                                  << QStringList{ "&Yes", "&No", "|", "&Yes", "&No", "Cancel" }
                                  << QStringList{ "Print", "&Print", "Cancel", "Print to File (PDF)" };
}

void TestQtTranslation::texts()
{
    QFETCH(QString, locale);
    QFETCH(bool, found);
    QFETCH(QStringList, dialog);
    QFETCH(QStringList, questions);
    QFETCH(QStringList, printing);
    // The user's locale, as far as one process can change it.
    QLocale::setDefault(QLocale(locale));
    // Without a locale argument the Hungarian texts are installed. The row without a catalogue
    // passes "C", for which none is found, and the call must then return false.
    QCOMPARE(found ? installQtTranslation(*qApp) : installQtTranslation(*qApp, QLocale(locale)), found);

    QFileDialog box;
    // A native dialog would have no Qt buttons or labels to search for.
    box.setOption(QFileDialog::DontUseNativeDialog);
    box.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList shown;
    for (QPushButton *button : box.findChild<QDialogButtonBox *>()->findChildren<QPushButton *>())
        shown << button->text();
    // Found by the object name Qt gives the label, since its text is what is being tested.
    shown << box.findChild<QLabel *>(QStringLiteral("fileNameLabel"))->text();
    QCOMPARE(shown, dialog);

    // The confirmation box keeps its own caption and buttons in any language.
    QStringList confirmation;
    // Queued before confirm blocks, and run by the event loop of the box itself. Rejecting the box
    // is what lets confirm return.
    QTimer::singleShot(0, [&] {
        auto *message = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(message);
        confirmation << message->windowTitle();
        for (QAbstractButton *button : message->buttons())
            confirmation << button->text();
        message->reject();
    });
    QtDialogs(nullptr).confirm(QStringLiteral("Módosítsam az adatbázisban az átmérőket"));
    QCOMPARE(confirmation, (QStringList{ "Confirm", "&Yes", "&No" }));

    // The program's own questions take Qt's buttons, in the user's language.
    QStringList asked;
    // Queues one visit to one box, so it has to be called again before each box that opens.
    const auto answer = [&] {
        QTimer::singleShot(0, [&] {
            auto *message = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(message);
            // Asked for in a fixed order, because the order on screen depends on the platform's
            // button layout. A button the box does not have is skipped, so a question without
            // Cancel adds two texts, not three.
            for (const QMessageBox::StandardButton which : { QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel })
                if (QAbstractButton *button = message->button(which))
                    asked << button->text();
            message->reject();
        });
    };
    QtDialogs boxes(nullptr);
    answer();
    boxes.ask(QStringLiteral("térképszerkesztő"), QStringLiteral("A(z) map.bin már létezik. Lecseréljem?"),
              Prompts::Answer::No);
    asked << QStringLiteral("|");
    answer();
    boxes.askToSave(QStringLiteral("térképszerkesztő"), QStringLiteral("A térkép változott. Mentsem a változásokat?"));
    QCOMPARE(asked, questions);
    // Ctrl+P's dialog.
    QStringList printDialog;
    QString proposed;
    QTimer::singleShot(0, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        // The dialog fills in its printers and buttons once it shows.
        const auto buttons = [&] { return dialog->findChild<QDialogButtonBox *>(); };
        const auto printers = [&] { return dialog->findChild<QComboBox *>(QStringLiteral("printers")); };
        // Printers and buttons may not be there yet when the queued function runs, so it waits up
        // to three seconds for them while events go on.
        QVERIFY(QTest::qWaitFor([&] {
            return printers() && printers()->count() > 0 && buttons() && buttons()->button(QDialogButtonBox::Ok)
                    && buttons()->button(QDialogButtonBox::Cancel);
        }, 3000));
        printDialog << dialog->windowTitle();
        // The choice of printing to a file is the last entry in the list of printers, after
        // whatever real printers the machine has, so the expected texts do not depend on them.
        if (buttons() && printers())
            printDialog << buttons()->button(QDialogButtonBox::Ok)->text()
                        << buttons()->button(QDialogButtonBox::Cancel)->text()
                        << printers()->itemText(printers()->count() - 1);
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("filename")))
            proposed = name->text();
        // Closing without printing makes choosePrinter return false, which the check below
        // expects.
        dialog->close();
    });
    QPrinter printer;
    QVERIFY(!boxes.choosePrinter(printer, QStringLiteral("/pálya/palya.pdf")));
    QCOMPARE(printDialog, printing);
    // Printing to a file proposes the sheet beside its map.
    QCOMPARE(proposed, QStringLiteral("/pálya/palya.pdf"));
    // The translators are children of the application and would outlive this row. Left in place,
    // Hungarian would show in the row that expects Qt's English.
    for (QTranslator *translator : qApp->findChildren<QTranslator *>())
        QCoreApplication::removeTranslator(translator), delete translator;
    // The default locale belongs to the whole process, so it is put back for the tests that
    // follow.
    QLocale::setDefault(QLocale::c());
}

void TestQtTranslation::fileDialogFormatsInHungarian()
{
    // The file dialog's sizes and dates follow the system's locale, whatever
    // LANG says: set up before the application, as the editor's main does.
    QTemporaryDir dir;
    // Exactly 64 bytes, so the size column has one known text, "64 bájt"; the content does not
    // matter.
    writeAll(dir.filePath(QStringLiteral("map.bin")), QByteArray(64, '\0'));
    QFileDialog box(nullptr, QString(), dir.path());
    box.setOption(QFileDialog::DontUseNativeDialog);
    auto *model = box.findChild<QFileSystemModel *>();
    QVERIFY(model);
    const QModelIndex folder = model->index(dir.path());
    // The model reads a directory in the background, so its row count is retried until the file
    // has arrived.
    QTRY_COMPARE(model->rowCount(folder), 1);
    const QModelIndex file = model->index(0, 0, folder);
    // Column 1 of a file system model is the size, column 3 the time of the last change.
    QCOMPARE(file.siblingAtColumn(1).data().toString(), QStringLiteral("64 bájt"));
    // As 2027. 01. 04. 13:27
    const QString modified = file.siblingAtColumn(3).data().toString();
    // The file was written just now, so only the shape can be checked: year, month and day each
    // with a full stop, then the time, whose hour may have one digit.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}\\. \\d{2}\\. \\d{2}\\. \\d{1,2}:\\d{2}$")).match(modified).hasMatch(),
             qPrintable(modified));
}

// One and the same failure is provoked twice, with the program's translation and without it. The
// number 198 is filled into both texts, so the placeholder is checked along with the words.
void TestQtTranslation::coreMessagesInHungarian_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("message");
    QTest::newRow("the editor") << true
                                << "A táblázat megtelt: mind a(z) 198 sor foglalt, ezért több objektum nem adható hozzá";
    QTest::newRow("terkep, which never loads it")
            << false << "The table is full: all 198 rows are in use, so no object can be added";
}

void TestQtTranslation::coreMessagesInHungarian()
{
    QFETCH(bool, installed);
    QFETCH(QString, message);
    if (installed)
        QVERIFY(installProgramTranslation(*qApp));
    MemoryTable full;
    // Any name fills a row, even one of neither kind, so 198 times "x" makes the table full while
    // no rock or e-cube is counted.
    for (int row = 1; row <= ObjectTable::EntryRows; ++row)
        full.setCell(ObjectTable::Name, row, QStringLiteral("x"));
    // The full table is refused before anything is asked, so the callback's empty answer has no
    // effect here.
    QCOMPARE(failureOf([&] { placeObject(full, Qt::RightButton, 1, 1, [] { return QString(); }); }), message);
    // The next row expects English and would fail if the translator just installed were still
    // active.
    for (QTranslator *translator : qApp->findChildren<QTranslator *>())
        QCoreApplication::removeTranslator(translator), delete translator;
}

void TestQtTranslation::everyMessageIsTranslated()
{
    // Every message has a finished translation with the same placeholders,
    // so no English shows through and no value is dropped or doubled.
    QFile file(QStringLiteral(TERKEP_TRANSLATIONS "/terkepcore_hu.ts"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    const QRegularExpression placeholder(QStringLiteral("%\\d"));
    // Gives the placeholders of a text as a sorted list without repeats, so that a translation may
    // use the values in another order: "%2 of %1" and "%1 of %2" both give %1, %2.
    const auto placeholders = [&](const QString &text) {
        QStringList found;
        for (const QRegularExpressionMatch &match : placeholder.globalMatch(text))
            found << match.captured();
        found.sort();
        found.removeDuplicates();
        return found;
    };
    int messages = 0;
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("source")) {
            // In the file a message's source comes before its translation, so this still holds the
            // matching text when the translation is reached, and it names the message if a check
            // fails.
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            ++messages;
            // A finished translation has no type attribute; marks such as "unfinished" are written
            // there.
            QVERIFY2(xml.attributes().value("type").isEmpty(), qPrintable(source));
            const QString translation = xml.readElementText();
            // A translation equal to its source counts as missing, since the user would see
            // English.
            QVERIFY2(!translation.isEmpty() && translation != source, qPrintable(source));
            QCOMPARE(placeholders(translation), placeholders(source));
        }
    }
    // The loop also ends at malformed XML, so without this check a file cut short would pass with
    // the messages before the break.
    QVERIFY(!xml.hasError());
    // A lower bound, so that a file with few or no messages cannot pass merely because the loop
    // found nothing to object to.
    QVERIFY(messages >= 30);
}

void TestQtTranslation::everyMessageIsInTheTranslation()
{
    // What lupdate finds in the core's sources now, against the file kept:
    // a message added without its Hungarian would show in English.
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("fresh.ts"));
    QProcess lupdate;
    // The directories table and mapview in the arguments are relative to this one.
    lupdate.setWorkingDirectory(QStringLiteral(TERKEP_SOURCES));
    // Collects the messages into a new file in the temporary directory, so the kept translation is
    // only read.
    lupdate.start(QStringLiteral(TERKEP_LUPDATE), { QStringLiteral("-silent"), QStringLiteral("-no-obsolete"),
                                                    QStringLiteral("-locations"), QStringLiteral("none"),
                                                    QStringLiteral("table"), QStringLiteral("mapview"),
                                                    QStringLiteral("-ts"), fresh });
    QVERIFY(lupdate.waitForFinished(60000));
    QCOMPARE(lupdate.exitCode(), 0);
    // Gives the set of source texts in a translation file, or an empty set if it cannot be opened.
    // Equal texts count once, wherever they are used.
    const auto sources = [](const QString &path) {
        QFile file(path);
        QSet<QString> found;
        if (!file.open(QIODevice::ReadOnly))
            return found;
        QXmlStreamReader xml(&file);
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("source"))
                found << xml.readElementText();
        return found;
    };
    const QSet<QString> now = sources(fresh);
    // An empty set less anything is empty, so without this check a run that found no messages
    // would pass.
    QVERIFY(now.size() >= 30);
    const QSet<QString> kept = sources(QStringLiteral(TERKEP_TRANSLATIONS "/terkepcore_hu.ts"));
    // Compared in one direction only: what the sources have must be in the kept file, while a kept
    // message that the sources no longer use is let through.
    QCOMPARE(QSet<QString>(now).subtract(kept), QSet<QString>());
}

// Written out instead of using a QTest macro, because the locale has to be set before the
// QApplication is built.
int main(int argc, char *argv[])
{
    {
        // Lives only to the end of this block. There can be one application object at a time, so
        // it must be gone before the QApplication is built.
        QCoreApplication reader(argc, argv);
    }
    useHungarianLocale();
    QApplication application(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    TestQtTranslation test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_qttranslation.moc"
