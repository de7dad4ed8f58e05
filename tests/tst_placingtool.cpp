/*
 * Drives the placing tool against a real editor core with scripted prompts instead of dialogs.
 * Moves by pointer or arrow key set a position in the pointer tracking, and the tool then names
 * what lies there or places an object at it. The tests read the results from the tracking, the
 * picture's crosshair, the table, the recorded prompts and the undo stack.
 */
#include "mapview/mappicture.h"
#include "mapview/placingtool.h"
#include "mapview/pointertracking.h"
#include "support/scriptedcore.h"
#include "table/objecttable.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

namespace {

// The tool between a map and an editor's core, as the window holds them.
struct Placing : ScriptedCore
{
    explicit Placing(const QString &dir, EditorCore::Mode mode = EditorCore::Mode::Edit)
        : ScriptedCore(dir, mode, fileio::SystemCalls::system())
    {
    }
    // Declaration order matters: the tracking is built on the picture and the tool on the
    // tracking, while the core comes first as part of the base.
    MapPicture picture;
    PointerTracking pointer{ picture };
    PlacingTool tool{ core.session(), pointer };
    ObjectTable &table = core.document().table();

    // Gives the name the tool reports for the present position, or an empty string if it does not
    // call back.
    QString named()
    {
        QString shown;
        tool.nameObject([&](const QString &name) { shown = name; });
        return shown;
    }
};

} // namespace

// The tool that turns pointer moves, arrow keys and presses into positions,
// names and placements.
class TestPlacingTool : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test and each data row, so every core starts in an empty directory of its
    // own.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void keyboardCursor_data();
    void keyboardCursor();
    void aFailureIsShownAgainAfterAGoodMove();
    void placements_data();
    void placements();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPlacingTool::keyboardCursor_data()
{
    QTest::addColumn<QPoint>("pointer"); // (-1, -1): never on the map
    QTest::addColumn<QPoint>("moves");   // columns, centimetres up
    QTest::addColumn<QPoint>("at");      // mapx, mapy
    QTest::newRow("first show, at the centre") << QPoint(-1, -1) << QPoint(0, 0) << QPoint(400, 400);
    QTest::newRow("first arrow, one from the centre") << QPoint(-1, -1) << QPoint(1, 0) << QPoint(401, 400);
    QTest::newRow("up raises y") << QPoint(-1, -1) << QPoint(0, 10) << QPoint(400, 410);
    // Picture rows count down from the top and map y counts up from the bottom: row 300 is y = 800
    // - 300 = 500, and one step left turns x 250 into 249.
    QTest::newRow("from where the pointer was") << QPoint(250, 300) << QPoint(-1, 0) << QPoint(249, 500);
    // The ranges differ by one: x runs from 0 to 799, y from 1 to 800, because y is 800 less a
    // picture row of 0 to 799.
    QTest::newRow("never off the left and bottom") << QPoint(-1, -1) << QPoint(-1000, -1000) << QPoint(0, 1);
    QTest::newRow("never off the right and top") << QPoint(-1, -1) << QPoint(1000, 1000) << QPoint(799, 800);
}

void TestPlacingTool::keyboardCursor()
{
    QFETCH(QPoint, pointer);
    QFETCH(QPoint, moves);
    QFETCH(QPoint, at);
    Placing p(m_dir->path());
    // Left out for (-1, -1), so that the first move has to start from the centre.
    if (pointer.x() >= 0)
        p.tool.moveTo(pointer.x(), pointer.y());
    p.tool.moveCursor(moves.x(), moves.y());
    QCOMPARE(QPoint(p.pointer.mapx(), p.pointer.mapy()), at);
    QCOMPARE(p.picture.crosshair(), QPoint(at.x(), TrackSize - at.y()));
    // A key places where the crosshair stands.
    p.tool.pressAtCursor(Qt::RightButton);
    // The right button needs no answer, so no input is scripted. The cells hold map coordinates,
    // not the crosshair's picture row.
    QCOMPARE(p.table.cell(ObjectTable::X, 1), QString::number(at.x()));
    QCOMPARE(p.table.cell(ObjectTable::Y, 1), QString::number(at.y()));
}

// A cell read only over its row's X band breaks the hit test there: the
// failure is told once while the pointer stays over it, and again once
// the pointer has been somewhere the test went through.
void TestPlacingTool::aFailureIsShownAgainAfterAGoodMove()
{
    Placing p(m_dir->path());
    p.table.setRows({ { "szikla 1", "100", "nincs", "20" } });
    p.tool.moveTo(100, 400);
    p.named();
    // Still within the rock's X band, so the same unreadable Y is met again, but no second error
    // may appear.
    p.tool.moveTo(101, 400);
    p.named();
    QCOMPARE(p.prompts.errors.size(), 1);
    QCOMPARE(p.prompts.errors[0].text, QStringLiteral("'nincs' is not a valid integer value."));
    // At x 300 the rock's Y is not needed. The test gets through and names the ground, and from
    // then on the failure counts as new.
    p.tool.moveTo(300, 400);
    QCOMPARE(p.named(), QStringLiteral("Marsi homok"));
    p.tool.moveTo(100, 400);
    p.named();
    QCOMPARE(p.prompts.errors.size(), 2);
}

void TestPlacingTool::placements_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("help");
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<QStringList>("placed"); // the new row, or nothing
    const int edit = int(EditorCore::Mode::Edit), view = int(EditorCore::Mode::Display);
    const QStringList rock = { "szikla 1", "250", "500", "30" };
    QTest::newRow("a press") << edit << false << false << rock;
    QTest::newRow("a key") << edit << false << true << rock;
    // The help text holds back keys only; a press with the pointer still places.
    QTest::newRow("a press beside the help text") << edit << true << false << rock;
    QTest::newRow("a key under the help text") << edit << true << true << QStringList();
    QTest::newRow("a press on a display") << view << false << false << QStringList();
    QTest::newRow("a key on a display") << view << false << true << QStringList();
}

void TestPlacingTool::placements()
{
    QFETCH(int, mode);
    QFETCH(bool, help);
    QFETCH(bool, byKey);
    QFETCH(QStringList, placed);
    Placing p(m_dir->path(), EditorCore::Mode(mode));
    // The only question a left press puts is for R, and this answers it; the rock row therefore
    // ends in 30.
    p.prompts.inputs = { QStringLiteral("30") };
    p.tool.setHelpShown(help);
    p.tool.moveTo(250, 300);
    if (byKey)
        p.tool.pressAtCursor(Qt::LeftButton);
    else
        p.tool.press(Qt::LeftButton);
    QStringList row;
    for (int column = 0; column < ObjectTable::ColumnCount; ++column)
        row << p.table.cell(column, 1);
    // Where nothing may be placed, the row's four cells stay empty, and the next check shows that
    // the user was not asked either.
    QCOMPARE(row, placed.isEmpty() ? QStringList(4, QString()) : placed);
    QCOMPARE(p.prompts.asked.size(), placed.isEmpty() ? 0 : 1);
    QUndoStack *history = p.core.document().undoStack();
    // Name, X, Y and R are several cells but one step on the undo stack, so a single undo takes
    // back the whole object.
    QCOMPARE(history->count(), placed.isEmpty() ? 0 : 1);
    if (!placed.isEmpty())
        QCOMPARE(history->text(0), QStringLiteral("Elhelyezés"));
}

QTEST_GUILESS_MAIN(TestPlacingTool)
#include "tst_placingtool.moc"
