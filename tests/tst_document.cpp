/*
 * Drives a MapDocument through edits, loads, saves and undo, using real files in a temporary
 * directory. Cells are changed either inside edit, which makes an undo step, or straight on the
 * table, which leaves the history alone. The tests then compare the cells, the undo stack, the
 * modified state and the bytes on disk. A new document and directory are made before each test, so
 * no history or file carries over from one to the next.
 */
#include "support/files.h"
#include "support/maps.h"
#include "table/failure.h"
#include "table/mapdocument.h"
#include "table/objecttable.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>
#include <utime.h>

// The document behind the window: each change one step of the history, the
// saved state, and the files it read and wrote.
class TestDocument : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void anEditIsOneStep_data();
    void anEditIsOneStep();
    void aCellEditIsOneStep();
    void loadAndSaveMakeTheSavedState();
    void aRefusedLoadChangesNothing();
    void restoredWorkRemembersItsFile();
    void changedOnDisk();
    void theHistoryIsBounded();
    void aSaveClearsWhatInterruptedSavesLeft();

private:
    QString cell(int column, int row) const { return m_document->table().cell(column, row); }

    std::unique_ptr<MapDocument> m_document;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Qt Test calls this before each test function and again before each data row, so every outcome of
// anEditIsOneStep starts with an empty history. Replacing m_dir also deletes the previous
// directory with its files.
void TestDocument::init()
{
    m_document = std::make_unique<MapDocument>(fileio::SystemCalls::system());
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestDocument::anEditIsOneStep_data()
{
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<bool>("recorded");
    QTest::newRow("done") << "done" << true;
    QTest::newRow("done, but nothing changed") << "unchanged" << false;
    QTest::newRow("not done") << "not done" << false;
    QTest::newRow("failed") << "failed" << false;
}

void TestDocument::anEditIsOneStep()
{
    QFETCH(QString, outcome);
    QFETCH(bool, recorded);
    QSignalSpy redraws(m_document.get(), &MapDocument::redrawRequested);
    bool threw = false;
    try {
        // The callback's result decides what edit does: true means done, false means not done, and
        // an exception passes through edit to the caller. For "not done" and "failed" the cells
        // are already written by then, yet no step may be recorded. "unchanged" returns true
        // without touching a cell.
        m_document->edit(QStringLiteral("Elhelyezés"), [&] {
            if (outcome != QLatin1String("unchanged")) {
                m_document->table().setCell(ObjectTable::Name, 1, QStringLiteral("szikla 1"));
                m_document->table().setCell(ObjectTable::R, 1, QStringLiteral("30"));
            }
            if (outcome == QLatin1String("failed"))
                throw Failure(QStringLiteral("no room"));
            return outcome != QLatin1String("not done");
        });
    } catch (const Failure &) {
        threw = true;
    }
    QCOMPARE(threw, outcome == QLatin1String("failed"));
    QUndoStack *history = m_document->undoStack();
    QCOMPARE(history->count(), recorded ? 1 : 0);
    // A step done asks for one redraw, changed or not.
    QCOMPARE(redraws.size(), outcome == QLatin1String("done") || outcome == QLatin1String("unchanged") ? 1 : 0);
    // Without a step there is nothing to undo, so the rest applies to "done" alone.
    if (!recorded)
        return;
    QCOMPARE(history->undoText(), QStringLiteral("Elhelyezés"));
    history->undo();
    QCOMPARE(cell(ObjectTable::Name, 1), QString());
    QCOMPARE(cell(ObjectTable::R, 1), QString());
    // Undo and redo each ask for one redraw of their own, so the count goes from 1 to 2 and then
    // 3.
    QCOMPARE(redraws.size(), 2);
    history->redo();
    QCOMPARE(cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
    QCOMPARE(cell(ObjectTable::R, 1), QStringLiteral("30"));
    QCOMPARE(redraws.size(), 3);
}

void TestDocument::aCellEditIsOneStep()
{
    m_document->table().setCell(ObjectTable::X, 3, QStringLiteral("12"));
    // The cell is already changed when this is called; the call only adds the step, from the text
    // before and the text after. The second call has the same text on both sides and adds nothing,
    // hence a count of 1.
    m_document->recordCellEdit(ObjectTable::X, 3, QString(), QStringLiteral("12"));
    m_document->recordCellEdit(ObjectTable::Y, 3, QStringLiteral("7"), QStringLiteral("7"));
    QCOMPARE(m_document->undoStack()->count(), 1);
    m_document->undoStack()->undo();
    QCOMPARE(cell(ObjectTable::X, 3), QString());
}

void TestDocument::loadAndSaveMakeTheSavedState()
{
    const QString path = m_dir->filePath(QStringLiteral("map.bin"));
    writeAll(path, record(1, 10, 20, 30));
    QVERIFY(!m_document->isModified());
    QCOMPARE(m_document->load(path), record(1, 10, 20, 30));
    QVERIFY(!m_document->isModified());
    QCOMPARE(m_document->lastFile(), path);
    // The saved state is the cells', whichever way they come back to it.
    m_document->undoStack()->undo();
    // The load is itself a step. Undoing it brings back the empty table, which differs from the
    // file, and redoing it brings back the loaded cells.
    QVERIFY(m_document->isModified());
    m_document->undoStack()->redo();
    QVERIFY(!m_document->isModified());

    m_document->table().setCell(ObjectTable::R, 1, QStringLiteral("31"));
    // The cell was set without edit, so the history has not moved; the modified state has to come
    // from comparing cells.
    QVERIFY(m_document->isModified());
    const QString copy = m_dir->filePath(QStringLiteral("copy.bin"));
    QCOMPARE(m_document->save(copy), QString());
    QVERIFY(!m_document->isModified());
    QCOMPARE(readAll(copy), record(1, 10, 20, 31));
    // A save also renews the bytes the document remembers for that path, which changedOnDisk
    // depends on.
    QCOMPARE(m_document->knownBytes(copy), record(1, 10, 20, 31));
    QCOMPARE(m_document->lastFile(), copy);

    // Cells count as saved as they were typed, whatever form the file gives them.
    m_document->table().setCell(ObjectTable::X, 1, QStringLiteral("$A"));
    m_document->save(copy);
    // $A is hexadecimal 10, so the file gets the same bytes as when X was typed as 10.
    QCOMPARE(readAll(copy), record(1, 10, 20, 31));
    QVERIFY(!m_document->isModified());

    // Rows below an empty name are not in the file, so they are not saved.
    m_document->table().setCell(ObjectTable::Name, 3, QStringLiteral("szikla 3"));
    m_document->save(copy);
    QCOMPARE(readAll(copy), record(1, 10, 20, 31));
    // Row 2 has no name and ends the list, so the name in row 3 stays out of the file and keeps
    // the document modified until it is emptied again.
    QVERIFY(m_document->isModified());
    m_document->table().setCell(ObjectTable::Name, 3, QString());
    QVERIFY(!m_document->isModified());
}

void TestDocument::aRefusedLoadChangesNothing()
{
    const QString path = m_dir->filePath(QStringLiteral("broken.bin"));
    // An object numbered 0 makes load throw; failureOf turns the exception into its text.
    writeAll(path, record(0, 1, 1, 1));
    m_document->table().setCell(ObjectTable::Name, 1, QStringLiteral("szikla 1"));
    QSignalSpy redraws(m_document.get(), &MapDocument::redrawRequested);
    QVERIFY(!failureOf([&] { m_document->load(path); }).isEmpty());
    QCOMPARE(cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
    QVERIFY(m_document->isModified());
    QCOMPARE(m_document->undoStack()->count(), 0);
    // The refused file must leave no trace: no remembered bytes, no last file, no step and no
    // redraw.
    QCOMPARE(m_document->knownBytes(path), QByteArray());
    QCOMPARE(m_document->lastFile(), QString());
    QCOMPARE(redraws.size(), 0);
}

void TestDocument::restoredWorkRemembersItsFile()
{
    MemoryTable left;
    left.setRows({ { "szikla 4", "1", "2", "3" } });
    m_document->restore({ left.cells(), QStringLiteral("/somewhere/palya.bin"), std::nullopt });
    QCOMPARE(cell(ObjectTable::Name, 1), QStringLiteral("szikla 4"));
    // Restored work is unsaved work.
    QVERIFY(m_document->isModified());
    QCOMPARE(m_document->lastFile(), QStringLiteral("/somewhere/palya.bin"));
    QCOMPARE(m_document->recoveryContents().cells, left.cells());
    QCOMPARE(m_document->recoveryContents().mapFile, QStringLiteral("/somewhere/palya.bin"));
    // Restoring is one step as well, and undoing it returns to the empty table of a new document,
    // which counts as saved.
    m_document->undoStack()->undo();
    QVERIFY(!m_document->isModified());
}

void TestDocument::changedOnDisk()
{
    const QString path = m_dir->filePath(QStringLiteral("map.bin"));
    const QString other = m_dir->filePath(QStringLiteral("other.bin"));
    writeAll(path, record(1, 10, 20, 30));
    writeAll(other, record(2, 10, 20, 30));
    m_document->load(path);
    // The answer comes from comparing the file with the bytes remembered at load, so a path never
    // loaded has nothing to differ from, and neither has a file that is gone.
    QVERIFY(!m_document->changedOnDisk(path));
    // A file this editor never read is nothing it could lose.
    QVERIFY(!m_document->changedOnDisk(other));
    writeAll(path, record(5, 10, 20, 30));
    QVERIFY(m_document->changedOnDisk(path));
    QVERIFY(QFile::remove(path));
    QVERIFY(!m_document->changedOnDisk(path));
}

void TestDocument::theHistoryIsBounded()
{
    // Runs UndoLimit + 1 times, one step more than the history keeps. Each step writes another
    // number, because an edit that changes nothing is not recorded.
    for (int step = 0; step <= MapDocument::UndoLimit; ++step)
        m_document->edit(QStringLiteral("Gépelés"), [&] {
            m_document->table().setCell(ObjectTable::X, 1, QString::number(step));
            return true;
        });
    QCOMPARE(m_document->undoStack()->count(), MapDocument::UndoLimit);
    while (m_document->undoStack()->canUndo())
        m_document->undoStack()->undo();
    // The oldest step is forgotten: undo ends at its result.
    QCOMPARE(cell(ObjectTable::X, 1), QStringLiteral("0"));
}

void TestDocument::aSaveClearsWhatInterruptedSavesLeft()
{
    const QDir dir(m_dir->path());
    // Writes a file and sets its access and modification times back by the given seconds, so a
    // leftover can look old without waiting.
    const auto make = [&](const QString &name, int ageSeconds) {
        const QString path = dir.filePath(name);
        writeAll(path, "left");
        const time_t then = time(nullptr) - ageSeconds;
        const utimbuf times{ then, then };
        QCOMPARE(utime(QFile::encodeName(path).constData(), &times), 0);
    };
    make(QStringLiteral(".map.bin.123456789"), 600);  // a crashed save of this file: goes
    make(QStringLiteral(".map.bin.42"), 10);          // perhaps another editor's save right now
    make(QStringLiteral(".other.bin.123456789"), 600); // another file's
    make(QStringLiteral(".map.bin.12x"), 600);        // not of the program's naming
    make(QStringLiteral("map.bin.123456789"), 600);
    // A directory stays even though its name fits the pattern.
    QVERIFY(dir.mkdir(QStringLiteral(".map.bin.555")));
    // The save needs one complete object: a name, and numbers in X, Y and R.
    m_document->table().setCell(ObjectTable::Name, 1, QStringLiteral("szikla 1"));
    for (int column = ObjectTable::X; column <= ObjectTable::R; ++column)
        m_document->table().setCell(column, 1, QStringLiteral("1"));
    m_document->save(dir.filePath(QStringLiteral("map.bin")));
    // Hidden is needed because the leftovers begin with a dot. Of all the entries made above, only
    // .map.bin.123456789 is gone.
    QCOMPARE(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{ ".map.bin.12x", ".map.bin.42", ".map.bin.555", ".other.bin.123456789", "map.bin",
                           "map.bin.123456789" }));
}

QTEST_GUILESS_MAIN(TestDocument)
#include "tst_document.moc"
