/*
 * Opens the window's message, input, file and print boxes for real and answers them with keys and
 * clicks. A box runs its own event loop and holds up the call that opened it, so each test hands
 * whenModalOpens() a handler first and then sets off the action; a handler that expects a further
 * box registers the next one itself. A failed check inside a handler leaves only that handler, so
 * most handlers set a flag or note what they saw, and the test body checks it afterwards. Cells
 * are typed and read through the FormProbe.
 */
#include "app/dialogs.h"
#include "mapview/mapstyle.h"
#include "support/files.h"
#include "support/maps.h"
#include "support/pixels.h"
#include "support/windowfixture.h"
#include "table/objecttable.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QScopeGuard>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The real Qt boxes, each driven once by keys and clicks.
class TestWindowBoxes : public WindowTestCase
{
    Q_OBJECT
public:
    TestWindowBoxes() : WindowTestCase(RealBoxes) {}

private slots:
    void realInputBox_data();
    void realInputBox();
    void realQuestionTakesEnterAsYes();
    void enterKeepsAnotherWritersMap_data();
    void enterKeepsAnotherWritersMap();
    void noticesLookAsWhatTheyAre_data();
    void noticesLookAsWhatTheyAre();
    void realReloadQuestionTakesEnterAsNo();
    void realErrorBox();
    void realConfirmAndInput();
    void realFileDialogs();
    void anotherFileIsReplacedOnlyWhenAsked();
    void realSavePrompt();
    void realPrintDialogRefusesAFifo();

private:
    // The window shown with a one-rock map at path loaded, and a row typed
    // below it that is not saved.
    void showWithUnsavedMap(const QString &path);
};

namespace {

// Whether the box sits in the middle of the screen (its frame is the platform's).
QStringList sortedButtonTexts(const QMessageBox *box)
{
    // Sorted, so that the result does not depend on the order in which the box lists its buttons.
    // The & of a shortcut counts as a character and sorts before the letters, which puts "Cancel"
    // after "&No" and "&Yes".
    QStringList texts;
    for (QAbstractButton *button : box->buttons())
        texts << button->text();
    texts.sort();
    return texts;
}

// What a message box shows: its caption, text, icon and buttons.
QString looks(const QMessageBox *box)
{
    // Indexed by QMessageBox::Icon, so the order must stay that of the enum, from NoIcon at 0 to
    // Question at 4.
    const char *icons[] = { "no icon", "information", "warning", "critical", "question" };
    // The callers cut this apart with section() at " | ": part 0 is the caption, 1 the text, 2 the
    // icon and 3 the buttons. Changing the separator or the order changes what they compare.
    return QStringLiteral("%1 | %2 | %3 | %4")
            .arg(box->windowTitle(), box->text(), QLatin1String(icons[box->icon()]),
                 sortedButtonTexts(box).join(QLatin1Char(' ')));
}

bool centredOnScreen(QWidget *box)
{
    // The distances across and down are added, and 4 pixels are allowed for rounding: off by 2 and
    // 2 passes, off by 3 and 2 does not.
    const QPoint off = box->frameGeometry().center() - box->screen()->availableGeometry().center();
    return off.manhattanLength() <= 4;
}

// Cancels the next file dialog once it shows that it offers the name in folder.
void cancelWhenOffered(const QString &name, const QString &folder, bool &checked)
{
    // The name and the folder are captured by value because the handler runs after this function
    // has returned. checked stays the caller's variable, so it has to live until the dialog has
    // been answered.
    whenModalOpens([=, &checked](QWidget *modal) {
        auto *box = qobject_cast<QFileDialog *>(modal);
        QVERIFY(box);
        // Canonical paths, so that a temporary directory reached through a symbolic link still
        // compares equal.
        QCOMPARE(QDir(box->directory()).canonicalPath(), QDir(folder).canonicalPath());
        auto *edit = box->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        QCOMPARE(edit->text(), name);
        // Reached only if all the checks above held, so the caller's check of the flag covers them
        // too.
        checked = true;
        box->reject();
    });
}

} // namespace

void TestWindowBoxes::realInputBox_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("placed");
    QTest::newRow("Enter takes the diameter") << int(Qt::Key_Return) << true;
    // The same 25 is typed before Escape, so this row shows that typed text is dropped and not
    // just that an empty box places nothing.
    QTest::newRow("Escape places nothing") << int(Qt::Key_Escape) << false;
}

void TestWindowBoxes::realInputBox()
{
    QFETCH(int, key);
    QFETCH(bool, placed);
    FormProbe p = probe();
    form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    bool checked = false;
    whenModalOpens([&](QWidget *modal) {
        auto *box = qobject_cast<QInputDialog *>(modal);
        QVERIFY(box);
        QVERIFY(centredOnScreen(box));
        QCOMPARE(box->windowTitle(), QStringLiteral("Adatbevitel"));
        QCOMPARE(box->labelText(), QStringLiteral("A szikla átmérője"));
        QCOMPARE(box->textValue(), QString());
        auto *edit = box->findChild<QLineEdit *>();
        QVERIFY(edit);
        QCOMPARE(edit->maxLength(), 255);
        QTest::keyClicks(edit, QStringLiteral("25"));
        // Set before the key that closes the box, and after the checks on it.
        checked = true;
        QTest::keyClick(edit, Qt::Key(key));
    });
    // Does not return until the box is answered, so the flag and the cells can be checked straight
    // after it.
    p.press(Qt::LeftButton);
    QVERIFY(checked);
    QCOMPARE(p.cell(ObjectTable::Name, 1), placed ? QStringLiteral("szikla 1") : QString());
    QCOMPARE(p.cell(ObjectTable::R, 1), placed ? QStringLiteral("25") : QString());
}

void TestWindowBoxes::realQuestionTakesEnterAsYes()
{
    FormProbe p = probe();
    form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    // Row 1 ends the list, so row 2 would be left out: the save asks first.
    p.setRow(2, { "szikla 1", "1", "2", "3" });
    bool asked = false;
    bool saving = false;
    whenModalOpens([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        // From part 2 on, so only the icon and the buttons are compared here, not the caption or
        // the text.
        QCOMPARE(looks(box).section(QStringLiteral(" | "), 2), QStringLiteral("question | &No &Yes"));
        asked = true;
        // Registered before Enter is pressed, as the answer Yes lets the save go on to its file
        // dialog.
        whenModalOpens([&](QWidget *next) {
            saving = qobject_cast<QFileDialog *>(next) != nullptr;
            // Whatever dialog comes is closed, so that a wrong one fails the check of saving and
            // does not leave the test hanging.
            if (auto *dialog = qobject_cast<QDialog *>(next))
                dialog->reject();
        });
        QTest::keyClick(box, Qt::Key_Return);
    });
    p.save();
    QVERIFY(asked);
    QTRY_VERIFY(saving);
}

void TestWindowBoxes::showWithUnsavedMap(const QString &path)
{
    FormProbe p = probe();
    writeAll(path, record(1, 100, 100, 10));
    form().openWhenShown(path);
    form().show();
    // Row 2 may be typed only after the file is in the table; a load that came later would replace
    // the row, and nothing would be unsaved.
    QTRY_COMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
    p.setRow(2, { "szikla 2", "1", "2", "3" });
}

void TestWindowBoxes::enterKeepsAnotherWritersMap_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

// The save dialog is open when the file changes on disk, so the window has to notice the change
// after the dialog is accepted and ask before it writes. Both keys must come out as No: Enter by
// the default button, Escape by the box's way out.
void TestWindowBoxes::enterKeepsAnotherWritersMap()
{
    QFETCH(int, key);
    FormProbe p = probe();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("map.bin"));
    showWithUnsavedMap(path);
    // Differs from the file that was loaded and also from what this window would write, so the
    // comparison at the end can tell a kept file from an overwritten one.
    const QByteArray theirs = record(1, 100, 100, 10) + record(101, 50, 50, 4);
    bool asked = false;
    whenModalOpens([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        // The other editor on the same map saves while this one's dialog is open.
        writeAll(path, theirs);
        // Awaited before Enter accepts the dialog, since that Enter is what leads to the question.
        whenModalOpens([&](QWidget *next) {
            auto *box = qobject_cast<QMessageBox *>(next);
            QVERIFY(box);
            QVERIFY(box->text().contains(QStringLiteral("tartalma megváltozott")));
            QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
            asked = true;
            QTest::keyClick(box, Qt::Key(key));
        });
        // The name field is left as offered, so Enter confirms the path the map was loaded from.
        QTest::keyClick(dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
    });
    p.save();
    QTRY_VERIFY(asked);
    // One Enter on the dialog, one on the question: their map stays.
    QCOMPARE(readAll(path), theirs);
    // Answering No costs no work either: the unsaved row is still in the table.
    QCOMPARE(p.cell(ObjectTable::Name, 2), QStringLiteral("szikla 2"));
}

// No action in the window opens this box: the file changing on disk does, while the table has a
// row that is not saved. Enter has to keep the table as it is.
void TestWindowBoxes::realReloadQuestionTakesEnterAsNo()
{
    FormProbe p = probe();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("map.bin"));
    showWithUnsavedMap(path);
    bool asked = false;
    whenModalOpens([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("&No"));
        asked = true;
        // Someone typing in a cell presses Enter as the question opens.
        QTest::keyClick(box, Qt::Key_Return);
    });
    // A different rock from the one loaded, so that a reload would show in the name of row 1.
    writeAll(path, record(7, 100, 100, 10));
    QTRY_VERIFY_WITH_TIMEOUT(asked, 3000);
    // Gives a reload that was wrongly started the time to reach the table before the cells are
    // checked.
    QTest::qWait(100);
    QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
    QCOMPARE(p.cell(ObjectTable::Name, 2), QStringLiteral("szikla 2"));
}

void TestWindowBoxes::noticesLookAsWhatTheyAre_data()
{
    QTest::addColumn<int>("severity");
    QTest::addColumn<QString>("icon");
    QTest::newRow("a notice") << int(Prompts::Severity::Information) << "information";
    QTest::newRow("a warning") << int(Prompts::Severity::Warning) << "warning";
    QTest::newRow("an error") << int(Prompts::Severity::Error) << "critical";
}

// A notice is no failure, and does not look like one.
void TestWindowBoxes::noticesLookAsWhatTheyAre()
{
    QFETCH(int, severity);
    QFETCH(QString, icon);
    QString shown;
    whenModalOpens([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        // Part 2 alone, the icon's name from looks().
        shown = looks(box).section(QStringLiteral(" | "), 2, 2);
        box->buttons().first()->click();
    });
    // Calls the dialogs directly and not through the window, so that each severity can be shown
    // without the event that would cause it. The call returns once the handler has clicked the
    // button, and shown is set by then.
    QtDialogs(&form()).messageBox(QStringLiteral("térképszerkesztő"), QStringLiteral("szöveg"),
                                  Prompts::Severity(severity));
    QCOMPARE(shown, icon);
}

void TestWindowBoxes::realErrorBox()
{
    FormProbe p = probe();
    // "12 cm" is no integer, and redraw() has to read the cell as one, which brings up the error
    // box.
    p.setRow(1, { "szikla 1", "12 cm", "1", "1" });
    bool checked = false;
    whenModalOpens([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        // The caption is the application's name, here that of the test program. The button's text
        // is taken from the box itself, so this holds in any wording; a second button would make
        // the two sides differ, and the next check says that the one button is OK.
        QCOMPARE(looks(box), QStringLiteral("tst_windowboxes | '12 cm' is not a valid integer value. | critical | ")
                                     + box->buttons().value(0)->text());
        QCOMPARE(box->standardButton(box->buttons().first()), QMessageBox::Ok);
        checked = true;
        box->buttons().first()->click();
    });
    p.redraw();
    QVERIFY(checked);
}

void TestWindowBoxes::realConfirmAndInput()
{
    FormProbe p = probe();
    form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    // The largest 32-bit integer. The 1 typed further down is added to it and wraps round,
    // 2147483647 + 1 giving the -2147483648 that the last check expects.
    p.setRow(1, { "szikla 1", "100", "100", "2147483647" });
    bool confirmed = false;
    bool answered = false;
    whenModalOpens([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        QVERIFY(centredOnScreen(box));
        QCOMPARE(looks(box), QStringLiteral("Confirm | Módosítsam az adatbázisban az átmérőket | question | &No &Yes"));
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("&Yes"));
        // Escape answers No, although Enter answers Yes.
        QCOMPARE(box->escapeButton()->text(), QStringLiteral("&No"));
        confirmed = true;
        // Registered before the question is answered, because Yes leads on to the input box.
        whenModalOpens([&](QWidget *next) {
            auto *input = qobject_cast<QInputDialog *>(next);
            QVERIFY(input);
            QVERIFY(centredOnScreen(input));
            QCOMPARE(input->textValue(), QStringLiteral("0"));
            auto *edit = input->findChild<QLineEdit *>();
            // The initial 0 has to be selected: if it were not, the typed 1 would be added to it
            // and not replace it.
            QVERIFY(edit && edit->selectedText() == QStringLiteral("0"));
            // Typing replaces the selected initial text.
            QTest::keyClicks(edit, QStringLiteral("1"));
            answered = true;
            QTest::keyClick(edit, Qt::Key_Return);
        });
        QTest::keyClick(box, Qt::Key_Return);
    });
    p.correct();
    QVERIFY(confirmed);
    // confirmed alone would not do: it is set even if the input box never comes.
    QVERIFY(answered);
    QCOMPARE(p.cell(ObjectTable::R, 1), QStringLiteral("-2147483648"));
}

// The steps build on one another: the first save sets the name that the next save dialog offers,
// and the file it writes is what the open dialog then loads. Keep their order.
void TestWindowBoxes::realFileDialogs()
{
    FormProbe p = probe();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("palya"));
    p.setRow(1, { "szikla 1", "1", "2", "3" });
    bool checked = false;
    whenModalOpens([&](QWidget *modal) {
        auto *box = qobject_cast<QFileDialog *>(modal);
        QVERIFY(box);
        QCOMPARE(box->nameFilters(), QStringList{ QStringLiteral("térképfájl (*.bin *.terkep)") });
        // The filter shows its description only.
        auto *types = box->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        QCOMPARE(types->currentText(), QStringLiteral("térképfájl"));
        QCOMPARE(box->acceptMode(), QFileDialog::AcceptSave);
        // With a default suffix the typed "palya" would be saved under another name, and the size
        // check below would find no such file.
        QCOMPARE(box->defaultSuffix(), QString());
        // The window puts its own question about an existing file, as
        // anotherFileIsReplacedOnlyWhenAsked() shows; with Qt's question on, there would be two.
        QVERIFY(box->testOption(QFileDialog::DontConfirmOverwrite));
        auto *name = box->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        QCOMPARE(name->text(), QStringLiteral("map.bin"));
        name->setText(path);
        checked = true;
        QTest::keyClick(name, Qt::Key_Return);
    });
    p.save();
    QVERIFY(checked);
    // Saved under exactly the typed name, and offered next time.
    QCOMPARE(QFileInfo(path).size(), qint64(8));
    // Cleared before each further dialog, or the flag left from the last one would pass the check
    // without any dialog opening.
    checked = false;
    cancelWhenOffered(QStringLiteral("palya"), dir.path(), checked);
    p.save();
    QVERIFY(checked);

    checked = false;
    whenModalOpens([&](QWidget *modal) {
        auto *box = qobject_cast<QFileDialog *>(modal);
        QVERIFY(box);
        QCOMPARE(box->acceptMode(), QFileDialog::AcceptOpen);
        // AnyFile accepts a name that does not exist as well, so the dialog itself does not turn
        // it away.
        QCOMPARE(box->fileMode(), QFileDialog::AnyFile);
        QCOMPARE(box->nameFilters(), QStringList{ QStringLiteral("térképfájl (*.bin *.terkep)") });
        auto *name = box->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        // The open dialog remembers apart from the save dialog.
        QCOMPARE(name->text(), QStringLiteral("map.bin"));
        name->setText(path);
        checked = true;
        QTest::keyClick(name, Qt::Key_Return);
    });
    // Changed after the save, so that "szikla 1" in the table afterwards can only have come from
    // the file.
    p.setRow(1, { "szikla 2", "5", "5", "5" });
    p.load();
    QVERIFY(checked);
    QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));

    // The next time it offers the path last confirmed in it; cancelling changes nothing.
    for (int i = 0; i < 2; ++i) {
        // The second round finds the same name offered again, which shows that the cancel in the
        // first did not alter what the dialog remembers.
        checked = false;
        cancelWhenOffered(QStringLiteral("palya"), dir.path(), checked);
        p.load();
        QVERIFY(checked);
    }
}

// Typing the name of a file that is already there must lead through three boxes in this order: the
// dialog, the question with No as its default, and the dialog again for another name. Each handler
// adds its step to the list, so a box that is missing, repeated or out of turn shows in the
// comparison.
void TestWindowBoxes::anotherFileIsReplacedOnlyWhenAsked()
{
    FormProbe p = probe();
    form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    QTemporaryDir dir;
    const QString theirs = dir.filePath(QStringLiteral("masik.bin"));
    const QString ours = dir.filePath(QStringLiteral("sajat.bin"));
    writeAll(theirs, record(7, 70, 70, 7));
    p.setRow(1, { "szikla 1", "1", "2", "3" });
    QStringList steps;
    // Shared by the first dialog and the one that comes back. It captures nothing, so the nested
    // handlers can use it at any depth.
    const auto typeName = [](QWidget *modal, const QString &path) {
        auto *name = modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        // The name typed replaces the file selected in the list only while
        // the name field has the focus, as it has when someone types.
        QApplication::setActiveWindow(modal);
        name->setFocus();
        QVERIFY(name->hasFocus());
        // Typed keys would open the completer's list, which takes the Enter.
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    };
    // Each next box is awaited once this one is answered: it opens after
    // this one's exec returns.
    whenModalOpens([&](QWidget *modal) {
        QVERIFY(qobject_cast<QFileDialog *>(modal));
        steps << QStringLiteral("dialog");
        typeName(modal, theirs);
        whenModalOpens([&](QWidget *next) {
            auto *box = qobject_cast<QMessageBox *>(next);
            QVERIFY(box);
            QCOMPARE(box->text(), QStringLiteral("A(z) %1 már létezik. Lecseréljem?").arg(theirs));
            QCOMPARE(box->defaultButton()->text(), QStringLiteral("&No"));
            steps << QStringLiteral("question");
            // Enter, as someone in a hurry presses it, keeps their file, and
            // the dialog comes back with the name given.
            QTest::keyClick(box, Qt::Key_Return);
            whenModalOpens([&](QWidget *again) {
                auto *dialog = qobject_cast<QFileDialog *>(again);
                // Fails if the refusal ended the save and some other box came up instead of the
                // file dialog.
                QVERIFY(dialog);
                QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text(),
                         QStringLiteral("masik.bin"));
                steps << QStringLiteral("dialog again");
                typeName(again, ours);
            });
        });
    });
    // The click returns only when the whole chain of boxes is done, so steps is complete on the
    // next line.
    QTest::mouseClick(p.BitBtn2(), Qt::LeftButton);
    QCOMPARE(steps, QStringList({ "dialog", "question", "dialog again" }));
    QCOMPARE(readAll(theirs), record(7, 70, 70, 7));
    // Row 1 holds "szikla 1", 1, 2, 3, which is saved as record(1, 1, 2, 3): the second name got
    // the map, and the file named first kept its own.
    QCOMPARE(readAll(ours), record(1, 1, 2, 3));
}

void TestWindowBoxes::realSavePrompt()
{
    FormProbe p = probe();
    form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    p.setRow(1, { "szikla 1", "1", "2", "3" });
    bool checked = false;
    whenModalOpens([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        QCOMPARE(looks(box),
                 QStringLiteral("tst_windowboxes | A térkép még nincs fájlba mentve. Mentsem a változásokat? | question | &No &Yes Cancel"));
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("&Yes"));
        checked = true;
        // Escape is Cancel: the window stays open.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    // close() returns false when the window refuses to close, which is what Cancel has to bring
    // about.
    QVERIFY(!form().close());
    QVERIFY(checked);
    QVERIFY(form().isVisible());
    QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
}

// Qt's own print dialog, told to print to a FIFO: the name is refused
// before anything opens it, the dialog stays open for another, and nothing
// reaches the FIFO.
void TestWindowBoxes::realPrintDialogRefusesAFifo()
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("lap.pdf"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A reader, so that a writer's open, were there one, would not hang the
    // test but show in what it reads.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    // Closes the descriptor on every way out, also when a check below returns early.
    const auto closing = qScopeGuard([reader] { ::close(reader); });
    FormProbe p = probe();
    p.setRow(1, { "szikla 1", "100", "100", "10" });
    // Ctrl+P is a shortcut, and shortcuts reach only the active window, so being shown is not
    // enough.
    QVERIFY(showActive());
    QString refusal;
    bool stillOpen = false;
    whenModalOpens([&](QWidget *modal) {
        auto *dialog = qobject_cast<QPrintDialog *>(modal);
        auto *printers = modal->findChild<QComboBox *>(QStringLiteral("printers"));
        auto *name = modal->findChild<QLineEdit *>(QStringLiteral("filename"));
        auto *buttons = modal->findChild<QDialogButtonBox *>();
        if (!dialog || !printers || !name || !buttons) {
            qWarning("not Qt's print dialog");
            return;
        }
        // Print to a file, the last of the printers.
        printers->setCurrentIndex(printers->count() - 1);
        name->setText(fifo);
        // Registered before OK is clicked, since the refusal opens from within that click.
        whenModalOpens([&](QWidget *box) {
            auto *message = qobject_cast<QMessageBox *>(box);
            if (!message)
                return;
            refusal = message->text();
            // Qt's own question, were it asked, is answered No.
            if (QAbstractButton *no = message->button(QMessageBox::No))
                no->click();
        });
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        // Read after the click has returned, when the message has been answered: the print dialog
        // must have outlived the refusal.
        stillOpen = dialog->isVisible();
    });
    QTest::keyClick(&form(), Qt::Key_P, Qt::ControlModifier);
    QVERIFY2(refusal.contains(fifo) && refusal.contains(QStringLiteral("nem közönséges fájl")), qPrintable(refusal));
    QVERIFY(stillOpen);
    char byte = 0;
    // A read gives 0 when no writer has the FIFO open, and -1 when one has it open but wrote
    // nothing. Only a byte that arrived would give 1, so anything up to 0 means that nothing was
    // printed into it.
    QVERIFY(::read(reader, &byte, 1) <= 0);
}

// Creates a QApplication, without which no widget can be made, so unlike a test of plain logic
// this one needs a platform for windows.
QTEST_MAIN(TestWindowBoxes)
#include "tst_windowboxes.moc"
