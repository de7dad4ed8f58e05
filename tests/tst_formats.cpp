/*
 * Feeds CSV and JSON text to formats::read and checks both of its results: the cells it puts into
 * a MemoryTable and the place it returns for each row. Refused input must throw an InputError
 * whose line, column and detail match the row of the test. The last test goes the other way and
 * checks which cells formats::write puts in quotes. Input and expected values stand in the _data
 * slots, so a new case is usually one more row there.
 */
#include "cli/formats.h"
#include "table/failure.h"

#include <QTest>

using Rows = QVector<QStringList>;
// Lets Format be a column of the test data, which is kept in QVariants. The macro has to stand
// outside any namespace and before the first use of the type.
Q_DECLARE_METATYPE(formats::Format)

namespace {

// Copies the table's entries in order, each as name, x, y and r, so that one comparison covers
// both the cells and the number of rows.
Rows entryRows(const ObjectTable &table)
{
    Rows rows;
    table.forEachEntry([&](int row, const QString &name) {
        rows.append({ name, table.cell(ObjectTable::X, row), table.cell(ObjectTable::Y, row),
                      table.cell(ObjectTable::R, row) });
    });
    return rows;
}

} // namespace

// The CSV and JSON readers: what they take as typed cells, and what they refuse.
class TestFormats : public QObject
{
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void refusals_data();
    void refusals();
    void csvQuotesWhatNeedsIt();
};

// The lines column gives the line of the input on which each row starts, counted from 1 with the
// header and blank lines included.
void TestFormats::reads_data()
{
    QTest::addColumn<formats::Format>("format");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QList<int>>("lines"); // where each row starts

    const auto csv = formats::Format::Csv;
    const auto json = formats::Format::Json;
    QTest::newRow("csv") << csv << QByteArray("name,x,y,r\nszikla 1,1,2,3\n") << Rows{ { "szikla 1", "1", "2", "3" } }
                         << QList<int>{ 2 };
    // The carriage return must go with the line break, or the last cell would be "3\r". The last
    // row counts even with no break after it.
    QTest::newRow("csv, CRLF and no last break") << csv << QByteArray("name,x,y,r\r\nszikla 1,1,2,3\r\ne-kocka 1,4,5,4")
                                                 << Rows{ { "szikla 1", "1", "2", "3" }, { "e-kocka 1", "4", "5", "4" } }
                                                 << QList<int>{ 2, 3 };
    // The three bytes of the BOM come before the header and must be dropped, or its first field
    // would not be equal to "name".
    QTest::newRow("csv with a BOM") << csv << QByteArray("\xEF\xBB\xBFname,x,y,r\nszikla 1,1,2,3\n")
                                    << Rows{ { "szikla 1", "1", "2", "3" } } << QList<int>{ 2 };
    // A quoted line break is part of the field; the next row is on a later line.
    QTest::newRow("csv, quoted line break and quotes") << csv << QByteArray("name,x,y,r\n\"szikla \"\"1\"\"\n\",1,2,3\nszikla 2,1,2,3\n")
                                                       << Rows{ { "szikla \"1\"\n", "1", "2", "3" }, { "szikla 2", "1", "2", "3" } }
                                                       << QList<int>{ 2, 4 };
    // A carriage return on its own inside quotes is the field's, not a line's end.
    QTest::newRow("csv, quoted lone CR") << csv << QByteArray("name,x,y,r\n\"szikla\r1\",1,2,3\n")
                                         << Rows{ { "szikla\r1", "1", "2", "3" } } << QList<int>{ 2 };
    // Cells are taken as typed: the save decides what a number is.
    QTest::newRow("csv, cells as typed") << csv << QByteArray("name,x,y,r\nszikla 1, 12,$1A,sok\n")
                                         << Rows{ { "szikla 1", " 12", "$1A", "sok" } } << QList<int>{ 2 };
    // Numbers and strings both end up as text: 1 becomes "1", "2" stays as it is, and 3.5 keeps
    // its fraction.
    QTest::newRow("json") << json << QByteArray(R"([{"name": "szikla 1", "x": 1, "y": "2", "r": 3.5}])")
                          << Rows{ { "szikla 1", "1", "2", "3.5" } } << QList<int>{ 1 };
    // An empty array is valid and gives no rows, whereas CSV input with nothing in it is refused
    // for its missing header.
    QTest::newRow("json, empty") << json << QByteArray("[]") << Rows{} << QList<int>{};
    // The kind and the number follow from the name, so they are accepted when they agree with it
    // but fill no cell. Null stands for a name that has neither.
    QTest::newRow("json, kind and number as show writes them")
            << json << QByteArray("[\n  {\"name\": \"szikla 1\", \"kind\": \"rock\", \"number\": 1, \"x\": 1, \"y\": 2, \"r\": 3},\n"
                                  "  {\"name\": \"kráter\", \"kind\": null, \"number\": null, \"x\": 1, \"y\": 2, \"r\": 3}\n]")
            << Rows{ { "szikla 1", "1", "2", "3" }, { "kráter", "1", "2", "3" } } << QList<int>{ 2, 3 };
    QTest::newRow("csv, blank lines anywhere") << csv << QByteArray("\r\n\nname,x,y,r\n \nszikla 1,1,2,3\n\n\n")
                                               << Rows{ { "szikla 1", "1", "2", "3" } } << QList<int>{ 5 };
    // The header decides the delimiter for the whole input. Under semicolons the comma in 1,5 is
    // part of the cell.
    QTest::newRow("csv, semicolons") << csv << QByteArray("name;x;y;r\nszikla 1;1,5;2;3\n")
                                     << Rows{ { "szikla 1", "1,5", "2", "3" } } << QList<int>{ 2 };
    // The tab inside the quotes belongs to the name, though a tab is the delimiter here.
    QTest::newRow("csv, tabs") << csv << QByteArray("name\tx\ty\tr\n\"szikla\t1\"\t1\t2\t3\n")
                               << Rows{ { "szikla\t1", "1", "2", "3" } } << QList<int>{ 2 };
    QTest::newRow("csv, a quoted header") << csv << QByteArray("\"name\";\"x\";\"y\";\"r\"\nszikla 1;1;2;3\n")
                                          << Rows{ { "szikla 1", "1", "2", "3" } } << QList<int>{ 2 };
}

void TestFormats::reads()
{
    QFETCH(formats::Format, format);
    QFETCH(QByteArray, input);
    QFETCH(Rows, rows);
    QFETCH(QList<int>, lines);
    MemoryTable table;
    QList<int> read;
    // The same call fills the table and returns the places, one for each row in the order of the
    // input.
    for (const formats::Place &place : formats::read(input, format, table))
        read << place.line;
    QCOMPARE(read, lines);
    QCOMPARE(entryRows(table), rows);
}

// A place is written as line:column. CSV refusals give column 0, as they name only a line, while
// JSON ones count columns from 1.
void TestFormats::refusals_data()
{
    QTest::addColumn<formats::Format>("format");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("place"); // line:column
    QTest::addColumn<QString>("what");

    const auto csv = formats::Format::Csv;
    const auto json = formats::Format::Json;
    const QString header = QStringLiteral("the header must be name,x,y,r (or Objektum,X,Y,R), with a comma, a "
                                          "semicolon, a tab or a '|' between the fields");
    QTest::newRow("csv, no header") << csv << QByteArray("szikla 1,1,2,3\n") << "1:0" << header;
    QTest::newRow("csv, empty") << csv << QByteArray() << "1:0" << header;
    // A colon is not among the delimiters, so the line is one field and no header. The place is
    // that of the first line that is not blank.
    QTest::newRow("csv, a header after blank lines") << csv << QByteArray("\n\nname:x:y:r\n") << "3:0" << header;
    QTest::newRow("csv, a header of other names") << csv << QByteArray("név,x,y,r\n") << "1:0" << header;
    QTest::newRow("csv, unclosed quote") << csv << QByteArray("name,x,y,r\nszikla 1,1,2,3\n\"szikla 2,1,2,3\n")
                                         << "3:0" << "a quoted field is not closed";
    QTest::newRow("csv, a missing column") << csv << QByteArray("name,x,y,r\nszikla 1,1,2\n") << "2:0"
                                           << "3 fields where name,x,y,r are 4";
    QTest::newRow("csv, a column too many") << csv << QByteArray("name,x,y,r\nszikla 1,1,2,3,4\n") << "2:0"
                                            << "5 fields where name,x,y,r are 4";
    // The delimiter is not chosen anew for each line: under the semicolon header this whole line
    // is a single field.
    QTest::newRow("csv, commas under a semicolon header") << csv << QByteArray("name;x;y;r\nszikla 1,1,2,3\n") << "2:0"
                                                          << "1 fields where name,x,y,r are 4";
    QTest::newRow("csv, quote inside a field") << csv << QByteArray("name,x,y,r\nszik\"la,1,2,3\n") << "2:0"
                                               << "a quote inside an unquoted field";
    QTest::newRow("csv, text after a quote") << csv << QByteArray("name,x,y,r\n\"szikla 1\"x,1,2,3\n") << "2:0"
                                             << "text after a quoted field";
    // An empty name marks the end of the list in the table, so rows from here on would be lost
    // without a word if it were taken.
    QTest::newRow("csv, empty name") << csv << QByteArray("name,x,y,r\n,1,2,3\n") << "2:0"
                                     << "the name is empty, which would end the table's list of objects here";
    QTest::newRow("csv, too many rows") << csv << QByteArray("name,x,y,r\n") + QByteArray("szikla 1,1,1,1\n").repeated(199)
                                        << "200:0" << "the table has room for 198 objects only";
    // Column 8 is the 1 after "x" and a space, the point where a colon was due.
    QTest::newRow("json, a syntax error") << json << QByteArray("[\n  {\"name\": \"szikla 1\",\n   \"x\" 1}]") << "3:8"
                                          << "missing name separator";
    QTest::newRow("json, not an array") << json << QByteArray(R"({"name": "szikla 1"})") << "1:1"
                                        << "the document must be an array of objects";
    QTest::newRow("json, not an object") << json << QByteArray("[1,\n 2]") << "1:2" << "object 1 is not an object";
    // The place is the opening brace of the second object: three spaces come before it, so it is
    // column 4.
    QTest::newRow("json, a missing key") << json << QByteArray("[{\"name\": \"szikla 1\", \"x\": 1, \"y\": 2, \"r\": 3},\n"
                                                               "   {\"name\": \"szikla 2\", \"x\": 1, \"y\": 2}]")
                                         << "2:4" << "object 2 has no \"r\"";
    QTest::newRow("json, a bad number") << json << QByteArray(R"([{"name": "szikla 1", "x": true, "y": 2, "r": 3}])")
                                        << "1:2" << "object 1: \"x\" must be a number or a string";
    // A kind that does not agree with the name is refused, not ignored, so an edit to it cannot be
    // lost unnoticed.
    QTest::newRow("json, a kind of no name") << json
                                             << QByteArray(R"([{"name": "kráter", "kind": "rock", "x": 1, "y": 2, "r": 3}])")
                                             << "1:2" << "object 1: \"kind\" is \"rock\", but the name 'kráter' gives null";
    // The value agrees but its type does not: "number" must be a JSON number, while x, y and r may
    // also be strings.
    QTest::newRow("json, a number that is text")
            << json << QByteArray(R"([{"name": "szikla 1", "number": "1", "x": 1, "y": 2, "r": 3}])") << "1:2"
            << "object 1: \"number\" is \"1\", but the name 'szikla 1' gives 1";
    // A key given twice is refused at its second place, not taken as its last value.
    QTest::newRow("json, a key twice") << json << QByteArray(R"([{"name": "szikla 1", "x": 1, "x": 2, "y": 2, "r": 3}])")
                                       << "1:31" << "object 1 has \"x\" twice";
    QTest::newRow("json, a name twice, further down")
            << json
            << QByteArray("[{\"name\": \"szikla 1\", \"x\": 1, \"y\": 2, \"r\": 3},\n {\"name\": \"szikla 2\", \"r\": 3,\n  "
                          "\"x\": 1, \"y\": 2, \"name\": \"szikla 3\"}]")
            << "3:19" << "object 2 has \"name\" twice";
    // The same key spelt with an escape is the same key.
    QTest::newRow("json, a key twice, once escaped")
            << json << QByteArray(R"([{"name":"szikla 1","x":1,"y":2,"r":3,"\u0078":9}])") << "1:39"
            << "object 1 has \"x\" twice";
}

void TestFormats::refusals()
{
    QFETCH(formats::Format, format);
    QFETCH(QByteArray, input);
    QFETCH(QString, place);
    QFETCH(QString, what);
    MemoryTable table;
    try {
        formats::read(input, format, table);
        // Reached only when nothing was thrown. An exception of another type is not caught here
        // and so fails the test as well.
        QFAIL("the input was taken");
    } catch (const formats::InputError &error) {
        QCOMPARE(QStringLiteral("%1:%2").arg(error.place().line).arg(error.place().column), place);
        QCOMPARE(error.detail(), what);
    }
}

void TestFormats::csvQuotesWhatNeedsIt()
{
    MemoryTable table;
    // One cell for each reason to quote, the delimiter, a quote and a line break, and a last one
    // with no reason, which must stay bare.
    table.setRows({ { "a,b", "\"q\"", "line\nbreak", "plain" } });
    // Quotes inside a cell are doubled and the cell is then put in quotes, so "q" with its two
    // quotes is written with three on each side.
    QCOMPARE(formats::write(table, formats::Format::Csv),
             QByteArray("name,x,y,r\n\"a,b\",\"\"\"q\"\"\",\"line\nbreak\",plain\n"));
    // With another delimiter, what holds that one is quoted instead.
    table.setRows({ { "a,b", "1;2", "\t", "x" } });
    // The comma in a,b and the lone tab need no quotes now; only 1;2 holds the delimiter. The
    // header takes the new delimiter too.
    QCOMPARE(formats::write(table, formats::Format::Csv, QLatin1Char(';')),
             QByteArray("name;x;y;r\na,b;\"1;2\";\t;x\n"));
}

// Nothing here needs an application object or an event loop, so none is made.
QTEST_APPLESS_MAIN(TestFormats)
#include "tst_formats.moc"
