/*
 * Runs the main window with recorded dialogs to check two of its buttons: the correction that adds
 * one number to the diameters in the table, and the help text that can be shown and hidden.
 * Answers are queued in dialogs().confirms and dialogs().inputs before the step that uses them;
 * the questions, cells and map image are read back afterwards. A row entered without a redraw is
 * not yet on the map, so several checks use one to tell whether a step redrew it.
 */
#include "mapview/mappicture.h"
#include "support/pixels.h"
#include "support/windowfixture.h"
#include "table/objecttable.h"

#include <QPushButton>
#include <QTest>

#include <QPlainTextEdit>

namespace {

// Compared line by line with the memo, so the empty entries and the blanks at line ends count. A
// line wrapped by the widget is still one entry here.
const QStringList helpLines = {
        "Sziasztok!",
        "",
        "Ez a program egy kiváló példa a rossz, összecsapott minden finomságot nélkülöző programozásra. Viszont órák alatt ",
        "elkészült.",
        "",
        "A program megírásának oka az, hogy nem tudom garantálni a canon350d-vel készült fényképek használhatóságát. Nincs ",
        "spec. objektív ezért billegetni kellene a kamerát, ami viszont használhatatlan leképezést okozna.",
        "",
        "A pálya megépítése után egy kommersz mérőszalaggal megmérjük a sziklák és e-kockák pozicióját és az adatokat a ",
        "map.bin fájlba pumpáljuk. A fájt minden csapat megkapja és a földi központban külön gépen futni fog a program. A ",
        "mellékelt map.bin tesztfájl csak egy lehetséges verzió. Az e-kockák számát 20-ra kell csökkentettem, mivel csak most ",
        "látszik milyen nagy lenne a zsúfoltság.",
        "",
        "A fájl szerkezete:",
        "",
        "adatbazistype = record",
        "        t : word;   // (1..99) = szikla sorszám   (101..199) = e-kocka sorszám  ",
        "        x : word;  // (az objektum közepének x koordinátája centiméterben)",
        "        y : word;  // (az objektum közepének y koordinátája centiméterben)",
        "        r : word;  // (az objektum maximális átmérője centiméterben)",
        "            end;",
        "",
        "adatbazisfile : file of adatbazistype;",
        "",
        "A fájl neve alapesetben map.bin",
        "",
        "A program nem vizsgál bevitelnél semmit ezért szívfájdalom nélkül akar nullával osztani,stb.. ",
        "Sorry.",
        "",
        "",
        "A kiírást ??? gomb eltünteti."
};

} // namespace

// Pontosság, the diameter correction, and ???, the help text.
class TestWindowButtons : public WindowTestCase
{
    Q_OBJECT
private slots:
    void correction();
    void correctionButtonDisabled();
    void correctionAnswerWithBlanks_data();
    void correctionAnswerWithBlanks();
    void helpText();
    void helpToggle();
};

// Four rounds, from refusal to success: the question declined, the input left at 0, an input that
// is no number, and -5. Until the last one the map image must stay as it was at the start.
void TestWindowButtons::correction()
{
    FormProbe p = probe();
    p.setRow(1, { "szikla 1", "400", "400", "40" });
    p.setRow(2, { "e-kocka 1", "100", "100", "4" });
    p.redraw();
    p.setRow(3, { "szikla 2", "600", "600", "40" }); // drawn only by a redraw
    const QImage drawn = p.map().mapcache();

    p.correct(); // No
    QVERIFY(dialogs().asked.isEmpty());
    QCOMPARE(dialogs().confirmed, QStringList{ QStringLiteral("Módosítsam az adatbázisban az átmérőket") });

    dialogs().confirms << true;
    p.correct(); // the input box cancelled: its initial 0
    QCOMPARE(dialogs().asked.size(), 1);
    QCOMPARE(dialogs().asked[0].title, QStringLiteral("Adatbevitel"));
    QCOMPARE(dialogs().asked[0].prompt, QStringLiteral("Milyen értékkel módosítsam az átmérő adatokat"));
    QCOMPARE(dialogs().asked[0].initial, QStringLiteral("0"));
    QCOMPARE(p.cell(ObjectTable::R, 1), QStringLiteral("40"));
    // Adding 0 must not even redraw: szikla 2 would appear in the image if it did.
    QCOMPARE(p.map().mapcache(), drawn);

    dialogs().confirms << true;
    dialogs().inputs << QString();
    // An empty answer differs from a cancelled box: it is read as a number and fails, with the
    // empty text between the quotes.
    p.correct();
    QCOMPARE(dialogs().errors.size(), 1);
    QCOMPARE(dialogs().errors[0].text, QStringLiteral("'' is not a valid integer value."));
    QCOMPARE(p.map().mapcache(), drawn);

    dialogs().confirms << true;
    dialogs().inputs << QStringLiteral("-5");
    p.correct();
    // -5 is added to each row: 40 becomes 35, and 4 becomes -1, as the result is not held at zero.
    QCOMPARE(p.cell(ObjectTable::R, 1), QStringLiteral("35"));
    QCOMPARE(p.cell(ObjectTable::R, 2), QStringLiteral("-1"));
    QCOMPARE(p.cell(ObjectTable::R, 3), QStringLiteral("35"));
    QVERIFY(p.map().mapcache() != drawn);
    // The left edge of szikla 2 after the correction: 600 - 35 / 2 = 583 in whole numbers, and 800
    // - 600 = 200 as y runs upwards on the map. With the old diameter of 40 the edge would be at
    // 580.
    QCOMPARE(p.map().mapcache().pixelColor(583, 200), QColor(Qt::black));
}

// A real mouse click on the button must not lead to the question that p.correct() brings up in
// correction().
void TestWindowButtons::correctionButtonDisabled()
{
    FormProbe p = probe();
    form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    QTest::mouseClick(p.BitBtn3(), Qt::LeftButton);
    QVERIFY(dialogs().confirmed.isEmpty());
    QCOMPARE(p.BitBtn3()->focusPolicy() == Qt::NoFocus || !p.BitBtn3()->isEnabled(), true);
}

// Blanks before the number are skipped, blanks after it make the answer invalid: "  5" gives 40 +
// 5 = 45, while "5 " leaves 40 and is quoted in the error with its blank.
void TestWindowButtons::correctionAnswerWithBlanks_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("diameter");
    QTest::addColumn<QString>("error");
    QTest::newRow("blanks before") << "  5" << "45" << "";
    QTest::newRow("blank after") << "5 " << "40" << "'5 ' is not a valid integer value.";
    QTest::newRow("blanks around") << " -5 " << "40" << "' -5 ' is not a valid integer value.";
}

void TestWindowButtons::correctionAnswerWithBlanks()
{
    QFETCH(QString, answer);
    QFETCH(QString, diameter);
    QFETCH(QString, error);
    FormProbe p = probe();
    p.setRow(1, { "szikla 1", "400", "400", "40" });
    dialogs().confirms << true;
    dialogs().inputs << answer;
    p.correct();
    QCOMPARE(p.cell(ObjectTable::R, 1), diameter);
    QCOMPARE(dialogs().errors.isEmpty() ? QString() : dialogs().errors[0].text, error);
}

void TestWindowButtons::helpText()
{
    FormProbe p = probe();
    QCOMPARE(helpLines.size(), 31);
    QCOMPARE(p.Memo1()->toPlainText().split(QLatin1Char('\n')), helpLines);
    QCOMPARE(p.Memo1()->font().pixelSize(), 13);
    QCOMPARE(p.Memo1()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(p.Memo1()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(p.Memo1()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(p.Memo1()->tabChangesFocus());
    QVERIFY(!p.Memo1()->isReadOnly());
    QCOMPARE(p.Memo1()->frameShadow(), QFrame::Sunken);
}

// Three clicks: the first shows the memo and leaves the map alone, the second hides it and
// redraws, the third shows it with the added line still there. The window has to be shown first,
// as a child of a hidden window is never visible.
void TestWindowButtons::helpToggle()
{
    FormProbe p = probe();
    form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    QVERIFY(!p.Memo1()->isVisible());
    p.setRow(1, { "szikla 1", "400", "400", "40" }); // drawn only by a redraw
    const QImage before = p.map().mapcache();

    QTest::mouseClick(p.BitBtn4(), Qt::LeftButton);
    QVERIFY(p.Memo1()->isVisible());
    QCOMPARE(p.map().mapcache(), before); // showing draws nothing
    p.Memo1()->appendPlainText(QStringLiteral("jegyzet"));

    QTest::mouseClick(p.BitBtn4(), Qt::LeftButton);
    QVERIFY(!p.Memo1()->isVisible());
    QVERIFY(p.map().mapcache() != before);

    QTest::mouseClick(p.BitBtn4(), Qt::LeftButton);
    QVERIFY(p.Memo1()->toPlainText().endsWith(QStringLiteral("jegyzet")));
}

QTEST_MAIN(TestWindowButtons)
#include "tst_windowbuttons.moc"
