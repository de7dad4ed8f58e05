#include "support/faultycalls.h"
#include "support/files.h"
#include "support/maps.h"
#include "mapview/mappicture.h"
#include "support/windowfixture.h"
#include "table/fileio.h"
#include "table/objecttable.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// What stands between the table and a file that others rely on: rows the
// file would leave out, another writer's changes, a folder that does not
// sync, and the recovery file that outlives a crash.
class TestWindowSaving : public WindowTestCase
{
    Q_OBJECT
private slots:
    void hiddenRowsAreNamedFirst_data();
    void hiddenRowsAreNamedFirst();
    void hiddenRowsOnClosing();
    void secondWriterIsNoticed_data();
    void secondWriterIsNoticed();
    void unsyncedFolderCountsAsSaved();
    void undecodableNamesAreRefused();
    void recoveryFollowsTheTable();
    void recoveryIsKeptWhileABoxIsOpen();
    void recoveryIsOffered_data();
    void recoveryIsOffered();
    void damagedRecoveryIsReported();
    void aPlantedLinkIsNotWrittenThrough();
    void recoveryIsOfferedAfterAFileArgument();

private:
    void clearName(int row);
    QString recoveryFolder() const;
    QTemporaryDir m_dir;
};

void TestWindowSaving::clearName(int row)
{
    FormProbe p = probe();
    ObjectGrid *grid = p.StringGrid1();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row - 1, 0)).center());
    // Backspace opens the editor with the text selected, and takes it away.
    QTest::keyClick(grid, Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!grid->openEditor());
}

QString TestWindowSaving::recoveryFolder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/terkepszerkeszto");
}

void TestWindowSaving::hiddenRowsAreNamedFirst_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes saves by the old rule") << true;
    QTest::newRow("no writes nothing") << false;
}

void TestWindowSaving::hiddenRowsAreNamedFirst()
{
    QFETCH(bool, answer);
    FormProbe p = probe();
    QVERIFY(showActive());
    for (int row = 1; row <= 4; ++row)
        p.setRow(row, { QStringLiteral("szikla %1").arg(row), "1", "2", "3" });
    clearName(2);
    const QString path = m_dir.filePath(QStringLiteral("hidden.bin"));
    dialogs().answers << answer;
    dialogs().files << path;
    QTest::mouseClick(p.BitBtn2(), Qt::LeftButton);
    QCOMPARE(dialogs().questions.size(), 1);
    QCOMPARE(dialogs().questions[0].text,
             QStringLiteral("A(z) 2. sor neve üres, ezért az alatta levő 2 sor nem kerül a fájlba. Mentsem így?"));
    // No: the dialog does not open and nothing is written.
    QCOMPARE(dialogs().offered.size(), answer ? 1 : 0);
    QCOMPARE(QFile::exists(path), answer);
    if (answer)
        QCOMPARE(readAll(path), record(1, 1, 2, 3));
    QFile::remove(path);
}

void TestWindowSaving::hiddenRowsOnClosing()
{
    FormProbe p = probe();
    QVERIFY(showActive());
    p.setRow(1, { "", "1", "2", "3" });
    p.setRow(2, { "szikla 2", "1", "2", "3" });
    dialogs().saveAnswers << Prompts::Answer::Yes;
    dialogs().answers << false;
    // The save on closing asks too; No keeps the window open, nothing saved.
    QVERIFY(!form().close());
    QCOMPARE(dialogs().questions.size(), 1);
    QVERIFY(dialogs().questions[0].text.startsWith(QStringLiteral("A(z) 1. sor neve üres, ezért az alatta levő 1 sor")));
    QVERIFY(dialogs().offered.isEmpty());
}

void TestWindowSaving::secondWriterIsNoticed_data()
{
    QTest::addColumn<QString>("before");   // what this editor did with the file: load, save or nothing
    QTest::addColumn<bool>("otherWrites"); // whether another program replaces it then
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("question"); // none, changed: it changed since; exists: another file of the name
    QTest::addColumn<bool>("replaced");
    QTest::newRow("loaded, changed, yes") << "load" << true << true << "changed" << true;
    QTest::newRow("loaded, changed, no") << "load" << true << false << "changed" << false;
    QTest::newRow("saved, changed, no") << "save" << true << false << "changed" << false;
    QTest::newRow("loaded, unchanged") << "load" << false << false << "none" << true;
    QTest::newRow("saved, unchanged") << "save" << false << false << "none" << true;
    // A file of that name this editor never read or wrote may be another team's map.
    QTest::newRow("never loaded or saved, no") << "" << true << false << "exists" << false;
    QTest::newRow("never loaded or saved, yes") << "" << true << true << "exists" << true;
}

void TestWindowSaving::secondWriterIsNoticed()
{
    QFETCH(QString, before);
    QFETCH(bool, otherWrites);
    QFETCH(bool, answer);
    QFETCH(QString, question);
    QFETCH(bool, replaced);
    FormProbe p = probe();
    const QString path = m_dir.filePath(QStringLiteral("shared.bin"));
    if (before != QLatin1String("save"))
        writeAll(path, record(1, 10, 10, 10));
    if (before == QLatin1String("load")) {
        dialogs().files << path;
        p.load();
    } else if (before == QLatin1String("save")) {
        p.setRow(1, { "szikla 1", "10", "10", "10" });
        dialogs().files << path;
        p.save();
    }
    const QByteArray theirs = record(2, 20, 20, 20) + record(3, 30, 30, 30);
    if (otherWrites) {
        // Another program's safe save: a temporary file renamed over this one.
        const QString temporary = m_dir.filePath(QStringLiteral(".shared.tmp"));
        writeAll(temporary, theirs);
        QCOMPARE(QProcess::execute(QStringLiteral("mv"), { temporary, path }), 0);
    }
    p.setRow(1, { "e-kocka 1", "5", "5", "4" });
    dialogs().answers << answer;
    dialogs().files << path;
    QTest::mouseClick(p.BitBtn2(), Qt::LeftButton);
    QCOMPARE(dialogs().questions.size(), question == QLatin1String("none") ? 0 : 1);
    if (question == QLatin1String("changed"))
        QCOMPARE(dialogs().questions[0].text,
                 QStringLiteral("A(z) %1 tartalma megváltozott, mióta betöltöttem vagy mentettem. Felülírjam?").arg(path));
    if (question == QLatin1String("exists")) {
        QCOMPARE(dialogs().questions[0].text, QStringLiteral("A(z) %1 már létezik. Lecseréljem?").arg(path));
        QCOMPARE(dialogs().questionDefaults[0], Prompts::Answer::No);
        if (!answer) {
            // No goes back to the dialog with that name; cancelling it then
            // leaves the next Mentés proposing what it proposed before.
            QCOMPARE(dialogs().offered, QStringList({ "map.bin", path }));
            p.save();
            QCOMPARE(dialogs().offered.last(), QStringLiteral("map.bin"));
        }
    }
    QCOMPARE(readAll(path), replaced ? record(101, 5, 5, 4) : theirs);
    QFile::remove(path);
}

void TestWindowSaving::unsyncedFolderCountsAsSaved()
{
    FormProbe p = probe();
    p.setRow(1, { "szikla 1", "1", "2", "3" });
    calls() = FaultyCalls(FaultyCalls::Fsync, 1, EIO);
    const QString path = m_dir.filePath(QStringLiteral("unsynced.bin"));
    dialogs().files << path;
    p.save();
    QVERIFY(calls().failed());
    QCOMPARE(dialogs().errors.size(), 1);
    // The new map is in place: a warning, not an error.
    QCOMPARE(dialogs().severities[0], Prompts::Severity::Warning);
    // It names the file, and the platform's text stays inside.
    // The system's words for EIO are in the locale's language.
    QCOMPARE(dialogs().errors[0].text, path + QStringLiteral(": Saved, but the folder could not be synced: %1. A power "
                                                             "cut may still undo the save.")
                                                      .arg(fileio::errorMessage(EIO)));
    QCOMPARE(readAll(path), record(1, 1, 2, 3));
    // The table is saved: closing asks nothing.
    QVERIFY(form().close());
    QVERIFY(dialogs().savePrompts.isEmpty());
    QFile::remove(path);
}

void TestWindowSaving::undecodableNamesAreRefused()
{
    // What a file dialog gives for a name that is not valid UTF-8.
    FormProbe p = probe();
    p.setRow(1, { "szikla 1", "1", "2", "3" });
    const QString path = m_dir.filePath(QStringLiteral("\uFFFD.bin"));
    dialogs().files << path << path;
    p.save();
    p.load();
    QCOMPARE(dialogs().errors.size(), 2);
    const QString refusal = QStringLiteral("The file name '%1' may hold bytes that are not valid UTF-8, so it cannot "
                                           "be passed on unchanged").arg(path);
    QCOMPARE(dialogs().errors[0].text,
             QStringLiteral("A(z) %1 mentése nem sikerült (%2); a fájl nem jött létre.").arg(path, refusal));
    QCOMPARE(dialogs().errors[1].text, refusal + QStringLiteral("; a táblázat változatlan."));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
}

void TestWindowSaving::recoveryFollowsTheTable()
{
    FormProbe p = probe();
    const QString file = recoveryFolder() + QStringLiteral("/recovery-1.json");
    p.setRow(1, { "szikla 1", "1", "2", "70000" });
    // The window writes it within a second of the change, from its event loop.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file), 2000);
    QVERIFY(readAll(file).contains("70000"));
    // Back to the last load or save: nothing is unsaved, and the file goes.
    p.setRow(1, { "", "", "", "" });
    p.recovery().write();
    QVERIFY(!QFile::exists(file));
    p.setRow(1, { "szikla 1", "1", "2", "3" });
    p.recovery().write();
    QVERIFY(QFile::exists(file));
    // A save leaves nothing unsaved: the file goes at once.
    dialogs().files << m_dir.filePath(QStringLiteral("saved.bin"));
    p.save();
    QVERIFY(!QFile::exists(file));
    p.setRow(1, { "szikla 1", "1", "2", "4" });
    p.recovery().write();
    QVERIFY(QFile::exists(file));
    dialogs().saveAnswers << Prompts::Answer::No;
    QVERIFY(form().close());
    QVERIFY(!QFile::exists(file));
}

void TestWindowSaving::recoveryIsKeptWhileABoxIsOpen()
{
    // An unattended editor with the diameter box open keeps what was typed
    // before, and the table as it was before the press, not half a rock.
    FormProbe p = probe();
    const QString file = recoveryFolder() + QStringLiteral("/recovery-1.json");
    p.setRow(1, { "e-kocka 1", "7", "8", "4" });
    QByteArray whileOpen;
    dialogs().whileAsking = [&] {
        QTest::qWait(1500);
        whileOpen = QFile::exists(file) ? readAll(file) : QByteArray();
    };
    dialogs().inputs << QStringLiteral("25");
    p.moveOverMap(100, 100);
    p.press(Qt::LeftButton);
    QVERIFY(whileOpen.contains("\"e-kocka 1\""));
    QVERIFY(!whileOpen.contains("\"szikla 1\""));
    QCOMPARE(p.cell(ObjectTable::Name, 2), QStringLiteral("szikla 1"));
    QTRY_VERIFY_WITH_TIMEOUT(readAll(file).contains("\"szikla 1\""), 2000);
    QVERIFY(readAll(file).contains("\"25\""));
}

void TestWindowSaving::recoveryIsOffered_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes restores") << true;
    QTest::newRow("no removes") << false;
}

void TestWindowSaving::recoveryIsOffered()
{
    QFETCH(bool, answer);
    QString file;
    const QString map = m_dir.filePath(QStringLiteral("palya.bin"));
    {
        // An editor that stops with work unsaved, as a crash would leave it.
        // The test's own window runs beside it and keeps its own file.
        ScriptedDialogs boxes;
        TForm1 stopped(&boxes, fileio::SystemCalls::system());
        FormProbe s(stopped);
        writeAll(map, QByteArray());
        boxes.files << map;
        s.load();
        s.setRow(1, { "szikla 1", "1", "2", "3" });
        s.setRow(2, { "szikla 2", "", "", "" });
        s.setRow(3, { "", "x", "", "" });
        s.recovery().write();
        const QStringList files = QDir(recoveryFolder()).entryList({ QStringLiteral("*.json") });
        QCOMPARE(files.size(), 1);
        file = recoveryFolder() + QLatin1Char('/') + files[0];
    }
    // The next editor takes it over, and offers it once shown.
    ScriptedDialogs boxes;
    boxes.answers << answer;
    TForm1 next(&boxes, fileio::SystemCalls::system());
    FormProbe n(next);
    next.show();
    QTRY_COMPARE(boxes.questions.size(), 1);
    QCOMPARE(boxes.questions[0].text, QStringLiteral("Az előző futás nem mentett adatai megmaradtak (3 kitöltött sor). "
                                                     "Visszaállítsam őket?"));
    if (answer) {
        // Row 2 was being typed: the restored table comes without a box.
        QVERIFY(boxes.errors.isEmpty());
        QCOMPARE(n.cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
        QCOMPARE(n.cell(ObjectTable::X, 3), QStringLiteral("x"));
        QVERIFY(n.map().picture() != n.map().background());
        QVERIFY(QFile::exists(file));
        // Both dialogs offer the map the work came from.
        boxes.files << std::nullopt << std::nullopt;
        n.load();
        boxes.answers << true; // to saving without row 3
        n.save();
        QCOMPARE(boxes.offered, QStringList(2, map));
        // A colleague saved the map meanwhile: replacing it asks first, as it
        // would have in the session that stopped.
        writeAll(map, record(9, 9, 9, 9));
        boxes.files << map;
        boxes.answers << true << false;
        n.save();
        QCOMPARE(boxes.questions.last().text,
                 QStringLiteral("A(z) %1 tartalma megváltozott, mióta betöltöttem vagy mentettem. Felülírjam?").arg(map));
        QCOMPARE(readAll(map), record(9, 9, 9, 9));
        boxes.saveAnswers << Prompts::Answer::Cancel;
        QVERIFY(!next.close());
        QCOMPARE(boxes.savePrompts.size(), 1);
    } else {
        QCOMPARE(n.table().endRow(), 1);
        QVERIFY(!QFile::exists(file));
    }
}

void TestWindowSaving::damagedRecoveryIsReported()
{
    QVERIFY(QDir().mkpath(recoveryFolder()));
    // Not the first file: that one is the test window's own.
    const QString file = recoveryFolder() + QStringLiteral("/recovery-7.json");
    writeAll(file, QByteArray("{\"version\":1,\"mapFile\":\"\",\"cells\":[\"szikla 1\""));
    ScriptedDialogs boxes;
    TForm1 next(&boxes, fileio::SystemCalls::system());
    FormProbe n(next);
    next.show();
    QTRY_COMPARE(boxes.errors.size(), 1);
    QVERIFY2(boxes.errors[0].text.startsWith(QStringLiteral("The recovery file is damaged")),
             qPrintable(boxes.errors[0].text));
    QVERIFY(boxes.questions.isEmpty());
    QCOMPARE(n.table().endRow(), 1);
    // The only copy of that work is kept, and the box says where.
    QVERIFY(!QFile::exists(file));
    const QStringList aside = QDir(recoveryFolder()).entryList({ QStringLiteral("recovery-7.damaged-*.json") });
    QCOMPARE(aside.size(), 1);
    QVERIFY2(boxes.errors[0].text.contains(QStringLiteral("; it is kept as %1/%2").arg(recoveryFolder(), aside[0])),
             qPrintable(boxes.errors[0].text));
    QCOMPARE(readAll(recoveryFolder() + QLatin1Char('/') + aside[0]),
             QByteArray("{\"version\":1,\"mapFile\":\"\",\"cells\":[\"szikla 1\""));
}

void TestWindowSaving::aPlantedLinkIsNotWrittenThrough()
{
    FormProbe p = probe();
    const QString file = recoveryFolder() + QStringLiteral("/recovery-1.json");
    p.setRow(1, { "szikla 1", "1", "2", "3" });
    p.recovery().write();
    QVERIFY(QFile::exists(file));
    // Another user's file, linked in place of the recovery file.
    const QString other = m_dir.filePath(QStringLiteral("other.txt"));
    writeAll(other, "someone else's");
    QVERIFY(QFile::remove(file));
    QVERIFY(QFile::link(other, file));
    for (int i = 0; i < 2; ++i) {
        p.setRow(1, { "szikla 1", "1", "2", QString::number(4 + i) });
        p.recovery().write();
    }
    QCOMPARE(readAll(other), QByteArray("someone else's"));
    QVERIFY(QFileInfo(file).isSymLink());
    // Said once, and the work is kept all the same.
    QCOMPARE(dialogs().errors.size(), 1);
    const QString next = recoveryFolder() + QStringLiteral("/recovery-2.json");
    QVERIFY2(dialogs().errors[0].text.endsWith(QStringLiteral("so the unsaved work is kept in %1 instead.").arg(next)),
             qPrintable(dialogs().errors[0].text));
    // Nothing failed: the work is kept, elsewhere.
    QCOMPARE(dialogs().severities[0], Prompts::Severity::Information);
    QVERIFY(readAll(next).contains("\"5\""));
    QFile::remove(other);
}

void TestWindowSaving::recoveryIsOfferedAfterAFileArgument()
{
    {
        ScriptedDialogs boxes;
        TForm1 stopped(&boxes, fileio::SystemCalls::system());
        FormProbe s(stopped);
        s.setRow(1, { "e-kocka 1", "1", "2", "4" });
        s.recovery().write();
    }
    // The file given loads first, and leaves what the stopped editor left alone.
    const QString map = m_dir.filePath(QStringLiteral("given.bin"));
    writeAll(map, record(5, 5, 5, 5));
    ScriptedDialogs boxes;
    boxes.answers << true;
    TForm1 next(&boxes, fileio::SystemCalls::system());
    FormProbe n(next);
    next.openWhenShown(map);
    next.show();
    QTRY_COMPARE(boxes.questions.size(), 1);
    QVERIFY(boxes.questions[0].text.startsWith(QStringLiteral("Az előző futás nem mentett adatai megmaradtak (1")));
    QCOMPARE(n.cell(ObjectTable::Name, 1), QStringLiteral("e-kocka 1"));
    // The loaded file is one undo away.
    QTest::keyClick(n.StringGrid1(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(n.cell(ObjectTable::Name, 1), QStringLiteral("szikla 5"));
    QFile::remove(map);
}

QTEST_MAIN(TestWindowSaving)
#include "tst_windowsaving.moc"
