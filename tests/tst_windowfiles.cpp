/*
 * Checks loading, saving, dropping a file and closing the window on real files in temporary
 * folders, while the dialogs are answered from queues. Tests fill dialogs().files and
 * dialogs().saveAnswers before the step that opens a dialog, then read the paths offered, the
 * errors and the questions recorded there. An empty optional, or nothing queued, stands for a
 * cancelled file dialog. A map file holds records of four 16-bit words, low byte first: t, x, y
 * and r, where szikla n is stored as n and e-kocka n as 100 + n.
 */
#include "mapview/mappicture.h"
#include "support/files.h"
#include "support/maps.h"
#include "support/pixels.h"
#include "support/windowfixture.h"
#include "table/objecttable.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// Needed for the QList<Prompts::Answer> column in closing_data(); it has to stand outside any
// other namespace and before that use.
Q_DECLARE_METATYPE(Prompts::Answer)

// Betöltés, Mentés, a dropped file and closing the window: the table, the
// dialogs and the saved state.
class TestWindowFiles : public WindowTestCase
{
    Q_OBJECT
private slots:
    void saveAndLoadThroughWindow();
    void dialogsRememberPaths();
    void saveProposesTheMapInHand_data();
    void saveProposesTheMapInHand();
    void desktopKeys();
    void loadFailureRedraws();
    void cancelledLoadDoesNotRedraw();
    void closing_data();
    void closing();
    void loadAndSaveMakeTheSavedState();
    void drops_data();
    void drops();
};

void TestWindowFiles::saveAndLoadThroughWindow()
{
    FormProbe p = probe();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("map.bin"));
    p.setRow(1, { "szikla 3", "250", "500", "30" });
    p.setRow(2, { "e-kocka 12", "1", "65535", "4" });
    // 256 and 258 would come out as 1 and 513 if their bytes were swapped.
    p.setRow(3, { "szikla 1", "256", "258", "0" });
    dialogs().files << path;
    p.save();
    QVERIFY(dialogs().errors.isEmpty());
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QFile fixture(QStringLiteral(TERKEP_FIXTURES "/known.bin"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), fixture.readAll());

    TForm1 other(&dialogs(), fileio::SystemCalls::system());
    // A row beyond the three in the file, to be emptied by the load: row 4 of p, compared below,
    // was never filled.
    FormProbe(other).setRow(4, { "szikla 9", "9", "9", "9" });
    dialogs().files << path;
    FormProbe(other).load();
    QVERIFY(dialogs().errors.isEmpty());
    for (int row = 1; row <= 4; ++row)
        for (int column = 0; column < 4; ++column)
            QCOMPARE(FormProbe(other).cell(column, row), p.cell(column, row));
    // The load also drew the map: the left edge of szikla 3 is at 250 - 30 / 2 = 235, and 800 -
    // 500 = 300.
    QCOMPARE(FormProbe(other).map().mapcache().pixelColor(235, 300), QColor(Qt::black));
}

// Load and save each remember a path of their own, starting from map.bin. A cancelled dialog
// changes neither, while a path chosen for a load is kept even if the load fails, and that failure
// leaves the save path alone.
void TestWindowFiles::dialogsRememberPaths()
{
    FormProbe p = probe();
    QTemporaryDir dir;
    p.setRow(1, { "szikla 1", "1", "1", "1" });
    const QString saved = dir.filePath(QStringLiteral("a.bin"));
    const QString opened = dir.filePath(QStringLiteral("b.bin"));

    p.save(); // cancelled
    dialogs().files << saved;
    p.save();
    p.save(); // cancelled
    dialogs().files << std::nullopt;
    p.load(); // cancelled
    dialogs().files << opened;
    p.load(); // does not exist: File not found
    p.load();
    p.save();
    QCOMPARE(dialogs().offered,
             (QStringList{ "map.bin", "map.bin", saved, "map.bin", "map.bin", opened, saved }));
    QVERIFY(!QFileInfo::exists(opened));
    QCOMPARE(dialogs().errors.size(), 1);
    // The platform's words, the file, and what is safe.
    QCOMPARE(dialogs().errors[0].text,
             QStringLiteral("File not found – the file or a folder on its path does not exist (%1); a táblázat "
                            "változatlan.")
                     .arg(opened));
    QCOMPARE(dialogs().filters, QStringList(7, QStringLiteral("térképfájl (*.bin *.terkep)")));
}

void TestWindowFiles::loadFailureRedraws()
{
    FormProbe p = probe();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.bin"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Two records of eight bytes: 1, 1, 1, 1 and then t = 0xc8 = 200, outside both number ranges
    // (1..99 and 101..199). The length is given because the data holds zero bytes, at which a
    // plain string would end.
    file.write(QByteArray("\x01\x00\x01\x00\x01\x00\x01\x00\xc8\x00\x01\x00\x01\x00\x01\x00", 16));
    file.close();

    p.setRow(1, { "szikla 1", "400", "400", "40" }); // not drawn yet
    const QImage before = p.map().mapcache();
    dialogs().files << path;
    p.load();
    QCOMPARE(dialogs().errors.size(), 1);
    QVERIFY(dialogs().errors[0].text.startsWith(QStringLiteral("Record 2 of the map file has t = 200")));
    QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
    // The first record is valid and also names szikla 1, so it is X that shows it was not taken
    // over: 400, not 1.
    QCOMPARE(p.cell(ObjectTable::X, 1), QStringLiteral("400"));
    // Redrawn all the same.
    QVERIFY(p.map().mapcache() != before);
}

// Counterpart of loadFailureRedraws(): the new row stays off the image when the dialog is
// cancelled.
void TestWindowFiles::cancelledLoadDoesNotRedraw()
{
    FormProbe p = probe();
    const QImage before = p.map().mapcache();
    p.setRow(1, { "szikla 1", "400", "400", "40" });
    dialogs().files << std::nullopt;
    p.load();
    QCOMPARE(dialogs().offered.size(), 1);
    QCOMPARE(p.map().mapcache(), before);
    QCOMPARE(p.map().picture(), before);
}

void TestWindowFiles::closing_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QList<Prompts::Answer>>("answers");
    QTest::addColumn<QString>("saveTo"); // in the temporary folder; empty: the dialog is cancelled
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("error");

    using A = Prompts::Answer;
    QTest::newRow("unchanged: no question") << false << QList<A>{} << "" << true << "";
    QTest::newRow("No closes") << true << QList<A>{ A::No } << "" << true << "";
    QTest::newRow("Cancel keeps it open") << true << QList<A>{ A::Cancel } << "" << false << "";
    QTest::newRow("Yes saves, then closes") << true << QList<A>{ A::Yes } << "map.bin" << true << "";
    QTest::newRow("Yes, dialog cancelled") << true << QList<A>{ A::Yes } << "" << false << "";
    // The temporary folder has no folder "nowhere", so the save fails and the window has to stay
    // open. closing() puts the full path in place of %1, as it differs from run to run.
    QTest::newRow("Yes, save fails") << true << QList<A>{ A::Yes } << "nowhere/map.bin" << false
                                     << "A(z) %1 mentése nem sikerült (File not found – the file or a folder on its path does not exist); a fájl nem jött létre.";
}

void TestWindowFiles::closing()
{
    QFETCH(bool, edit);
    QFETCH(QList<Prompts::Answer>, answers);
    QFETCH(QString, saveTo);
    QFETCH(bool, closed);
    QFETCH(QString, error);

    QTemporaryDir dir;
    FormProbe p = probe();
    const QStringList row = { "szikla 3", "250", "500", "30" };
    if (edit)
        p.setRow(1, row);
    dialogs().saveAnswers = answers;
    dialogs().files << (saveTo.isEmpty() ? std::optional<QString>() : dir.filePath(saveTo));
    QVERIFY(showActive());

    QCOMPARE(form().close(), closed);
    QCOMPARE(dialogs().savePrompts.size(), edit ? 1 : 0);
    if (edit) {
        QCOMPARE(dialogs().savePrompts[0].caption, QStringLiteral("tst_windowfiles"));
        QCOMPARE(dialogs().savePrompts[0].text, QStringLiteral("A térkép még nincs fájlba mentve. Mentsem a változásokat?"));
    }
    QCOMPARE(form().isVisible(), !closed);
    // arg() is called only where there is a %1, since it warns about a text without a place to
    // fill.
    QCOMPARE(dialogs().errors.isEmpty() ? QString() : dialogs().errors[0].text,
             error.contains(QLatin1String("%1")) ? error.arg(dir.filePath(saveTo)) : error);
    if (saveTo == QLatin1String("map.bin") && closed) {
        QFile saved(dir.filePath(saveTo));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // 3, 250, 500 and 30 as words with the low byte first: 500 = 0x01f4 is written f4 01.
        QCOMPARE(saved.readAll(), QByteArray::fromHex("0300fa00f4011e00"));
    }
    // Nothing asked again changes the entries.
    if (edit)
        QCOMPARE(p.cell(ObjectTable::Name, 1), row[0]);
}

// Unsaved means different from the entries last saved or loaded, not merely touched since. Closing
// only hides the window, so the same form is shown again for the next case.
void TestWindowFiles::loadAndSaveMakeTheSavedState()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("map.bin"));
    FormProbe p = probe();
    QVERIFY(showActive());

    // Typing a value and typing the old one back is no change.
    p.StringGrid1()->setCurrentCell(0, 0);
    QTest::keyClick(p.StringGrid1(), Qt::Key_A);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QCOMPARE(p.cell(ObjectTable::Name, 1), QString());
    QVERIFY(form().close());
    QVERIFY(dialogs().savePrompts.isEmpty());

    form().show();
    p.setRow(1, { "szikla 1", "1", "2", "3" });
    dialogs().files << path;
    p.save();
    QVERIFY(form().close());
    QVERIFY(dialogs().savePrompts.isEmpty());

    form().show();
    p.setRow(1, { "szikla 2", "1", "2", "3" });
    dialogs().files << path;
    p.load(); // back to what was saved
    QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
    // A row filled and emptied again leaves the table equal to the loaded file, so no question is
    // due.
    p.setRow(2, { "e-kocka 1", "1", "2", "4" });
    p.setRow(2, { "", "", "", "" });
    QVERIFY(form().close());
    QVERIFY(dialogs().savePrompts.isEmpty());

    // A failed load leaves the entries as they were, and still unsaved.
    form().show();
    p.setRow(3, { "szikla 3", "1", "2", "3" });
    dialogs().files << dir.filePath(QStringLiteral("missing.bin"));
    p.load();
    QCOMPARE(dialogs().errors.size(), 1);
    // No answer is queued, and the window stays open; the one question shows that the row was
    // still seen as unsaved.
    QVERIFY(!form().close());
    QCOMPARE(dialogs().savePrompts.size(), 1);
}

void TestWindowFiles::saveProposesTheMapInHand_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("named on the command line") << "command line";
    QTest::newRow("loaded through Betöltés") << "load";
}

// Either way of opening a map makes its path the one the save dialog offers.
void TestWindowFiles::saveProposesTheMapInHand()
{
    QFETCH(QString, how);
    FormProbe p = probe();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("palya.bin"));
    writeAll(path, record(1, 100, 100, 10));
    if (how == QLatin1String("command line"))
        form().openWhenShown(path);
    else
        dialogs().files << path;
    form().show();
    if (how == QLatin1String("load"))
        p.load();
    // openWhenShown() need not have loaded the file by the time show() returns, so the check is
    // retried.
    QTRY_COMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
    p.setRow(2, { "e-kocka 1", "5", "5", "4" });
    // Saved over without a question: it is the map this editor loaded.
    dialogs().files << path;
    QTest::keyClick(p.BitBtn2(), Qt::Key_Space);
    QCOMPARE(dialogs().offered.last(), path);
    QVERIFY(dialogs().questions.isEmpty());
    // e-kocka 1 is stored with t = 101, behind the record that was loaded.
    QCOMPARE(readAll(path), record(1, 100, 100, 10) + record(101, 5, 5, 4));
}

void TestWindowFiles::desktopKeys()
{
    FormProbe p = probe();
    QVERIFY(showActive());
    p.setRow(1, { "szikla 1", "1", "2", "3" });
    // No file is queued, so this dialog and the next are cancelled; the growing count shows that
    // the keys reached them, and the row stays unsaved for Ctrl+Q.
    QTest::keyClick(p.StringGrid1(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(dialogs().offered.size(), 1);
    QTest::keyClick(p.StringGrid1(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dialogs().offered.size(), 2);
    QCOMPARE(dialogs().filters.last(), QStringLiteral("térképfájl (*.bin *.terkep)"));
    // Ctrl+Q closes as the close box does: unsaved work asks first.
    dialogs().saveAnswers << Prompts::Answer::Cancel;
    QTest::keyClick(p.StringGrid1(), Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(dialogs().savePrompts.size(), 1);
    QVERIFY(form().isVisible());
    dialogs().saveAnswers << Prompts::Answer::No;
    QTest::keyClick(p.StringGrid1(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!form().isVisible());
}

void TestWindowFiles::drops_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("one local file") << "file" << true;
    QTest::newRow("two files") << "files" << false;
    QTest::newRow("a web address") << "url" << false;
    QTest::newRow("text") << "text" << false;
}

void TestWindowFiles::drops()
{
    QFETCH(QString, what);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dropped.bin"));
    writeAll(path, record(1, 10, 20, 30));
    FormProbe p = probe();
    form().resize(1200, 900);
    QVERIFY(showActive());
    p.setRow(1, { "e-kocka 1", "5", "5", "4" });
    // Compared after a refused drop, and after the undo of an accepted one.
    const QVector<QString> before = p.table().cells();
    QMimeData data;
    if (what == QLatin1String("file"))
        data.setUrls({ QUrl::fromLocalFile(path) });
    else if (what == QLatin1String("files"))
        data.setUrls({ QUrl::fromLocalFile(path), QUrl::fromLocalFile(path) });
    else if (what == QLatin1String("url"))
        data.setUrls({ QUrl(QStringLiteral("https://example.org/map.bin")) });
    else
        data.setText(path);

    // Over the map, as a file manager's drag ends there.
    QWidget *target = p.Image1();
    // The events are sent to the form itself, so the point on the map is converted to its
    // coordinates.
    const QPoint at = target->mapTo(&form(), QPoint(400, 400));
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form(), &enter);
    QCOMPARE(enter.isAccepted(), accepted);
    // Sent even when the drag was refused, so the drop has to be refused in its own right as well.
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form(), &drop);
    QCOMPARE(drop.isAccepted(), accepted);
    if (!accepted) {
        QCOMPARE(p.table().cells(), before);
        return;
    }
    QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
    // A cancelled load shows which path the dialog offers: the dropped file is now remembered like
    // a loaded one.
    dialogs().files << std::nullopt;
    p.load();
    QCOMPARE(dialogs().offered.last(), path);
    // One Ctrl+Z takes back the whole load, so e-kocka 1 returns in row 1.
    QTest::keyClick(p.StringGrid1(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(p.table().cells(), before);
}

QTEST_MAIN(TestWindowFiles)
#include "tst_windowfiles.moc"
