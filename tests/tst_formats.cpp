#include "cli/formats.h"
#include "table/failure.h"

#include <QTest>

using Rows = QVector<QStringList>;
Q_DECLARE_METATYPE(formats::Format)

namespace {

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

void TestFormats::reads_data()
{
    QTest::addColumn<formats::Format>("format");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("origins");

    const auto csv = formats::Format::Csv;
    const auto json = formats::Format::Json;
    QTest::newRow("csv") << csv << QByteArray("name,x,y,r\nszikla 1,1,2,3\n") << Rows{ { "szikla 1", "1", "2", "3" } }
                         << QStringList{ "line 2" };
    QTest::newRow("csv, CRLF and no last break") << csv << QByteArray("name,x,y,r\r\nszikla 1,1,2,3\r\ne-kocka 1,4,5,4")
                                                 << Rows{ { "szikla 1", "1", "2", "3" }, { "e-kocka 1", "4", "5", "4" } }
                                                 << QStringList{ "line 2", "line 3" };
    QTest::newRow("csv with a BOM") << csv << QByteArray("\xEF\xBB\xBFname,x,y,r\nszikla 1,1,2,3\n")
                                    << Rows{ { "szikla 1", "1", "2", "3" } } << QStringList{ "line 2" };
    // A quoted line break is part of the field; the next row is on a later line.
    QTest::newRow("csv, quoted line break and quotes") << csv << QByteArray("name,x,y,r\n\"szikla \"\"1\"\"\n\",1,2,3\nszikla 2,1,2,3\n")
                                                       << Rows{ { "szikla \"1\"\n", "1", "2", "3" }, { "szikla 2", "1", "2", "3" } }
                                                       << QStringList{ "line 2", "line 4" };
    // Cells are taken as typed: the save decides what a number is.
    QTest::newRow("csv, cells as typed") << csv << QByteArray("name,x,y,r\nszikla 1, 12,$1A,sok\n")
                                         << Rows{ { "szikla 1", " 12", "$1A", "sok" } } << QStringList{ "line 2" };
    QTest::newRow("json") << json << QByteArray(R"([{"name": "szikla 1", "x": 1, "y": "2", "r": 3.5}])")
                          << Rows{ { "szikla 1", "1", "2", "3.5" } } << QStringList{ "object 1" };
    QTest::newRow("json, empty") << json << QByteArray("[]") << Rows{} << QStringList{};
}

void TestFormats::reads()
{
    QFETCH(formats::Format, format);
    QFETCH(QByteArray, input);
    QFETCH(Rows, rows);
    QFETCH(QStringList, origins);
    MemoryTable table;
    QCOMPARE(formats::read(input, format, table), origins);
    QCOMPARE(entryRows(table), rows);
}

void TestFormats::refusals_data()
{
    QTest::addColumn<formats::Format>("format");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message");

    const auto csv = formats::Format::Csv;
    const auto json = formats::Format::Json;
    QTest::newRow("csv, no header") << csv << QByteArray("szikla 1,1,2,3\n") << "line 1: the header must be name,x,y,r";
    QTest::newRow("csv, empty") << csv << QByteArray() << "line 1: the header must be name,x,y,r";
    QTest::newRow("csv, unclosed quote") << csv << QByteArray("name,x,y,r\nszikla 1,1,2,3\n\"szikla 2,1,2,3\n")
                                         << "line 3: a quoted field is not closed";
    QTest::newRow("csv, a missing column") << csv << QByteArray("name,x,y,r\nszikla 1,1,2\n")
                                           << "line 2: 3 fields where name,x,y,r are 4";
    QTest::newRow("csv, a column too many") << csv << QByteArray("name,x,y,r\nszikla 1,1,2,3,4\n")
                                            << "line 2: 5 fields where name,x,y,r are 4";
    QTest::newRow("csv, quote inside a field") << csv << QByteArray("name,x,y,r\nszik\"la,1,2,3\n")
                                               << "line 2: a quote inside an unquoted field";
    QTest::newRow("csv, text after a quote") << csv << QByteArray("name,x,y,r\n\"szikla 1\"x,1,2,3\n")
                                             << "line 2: text after a quoted field";
    QTest::newRow("csv, empty name") << csv << QByteArray("name,x,y,r\n,1,2,3\n")
                                     << "line 2: the name is empty, which would end the table's list of objects here";
    QTest::newRow("csv, too many rows") << csv << QByteArray("name,x,y,r\n") + QByteArray("szikla 1,1,1,1\n").repeated(199)
                                        << "line 200: the table has room for 198 objects only";
    QTest::newRow("json, not an array") << json << QByteArray(R"({"name": "szikla 1"})")
                                        << "the document: must be an array of objects";
    QTest::newRow("json, not an object") << json << QByteArray("[1]") << "object 1: is not an object";
    QTest::newRow("json, a missing key") << json << QByteArray(R"([{"name": "szikla 1", "x": 1, "y": 2}])")
                                         << "object 1: has no \"r\"";
    QTest::newRow("json, a bad number") << json << QByteArray(R"([{"name": "szikla 1", "x": true, "y": 2, "r": 3}])")
                                        << "object 1: \"x\" must be a number or a string";
}

void TestFormats::refusals()
{
    QFETCH(formats::Format, format);
    QFETCH(QByteArray, input);
    QFETCH(QString, message);
    MemoryTable table;
    try {
        formats::read(input, format, table);
        QFAIL("the input was taken");
    } catch (const Failure &failure) {
        QCOMPARE(failure.message(), message);
    }
}

void TestFormats::csvQuotesWhatNeedsIt()
{
    MemoryTable table;
    table.setRows({ { "a,b", "\"q\"", "line\nbreak", "plain" } });
    QCOMPARE(formats::write(table, formats::Format::Csv),
             QByteArray("name,x,y,r\r\n\"a,b\",\"\"\"q\"\"\",\"line\nbreak\",plain\r\n"));
}

QTEST_APPLESS_MAIN(TestFormats)
#include "tst_formats.moc"
