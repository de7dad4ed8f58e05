/*
 * Runs the terkep program as a separate process and compares what it writes, its exit status and
 * the files it leaves with expected values. Two helpers start it: terkep() directly, with a
 * controlled environment, and shell() through /bin/sh for pipelines, odd bytes and limits; both
 * hand back a Run. Most tests come as a pair, where the _data slot fills a table of rows and the
 * slot of the same name runs once for each row. The known constants are one map of three objects
 * in the forms the program reads and writes, so the same map serves show, import and the
 * pipelines. Tests that write files do so in a temporary folder of their own, apart from the
 * shared fixtures.
 */
#include "mapview/fonts.h"
#include "support/files.h"
#include "support/maps.h"
#include "mapview/mappicture.h"
#include "table/mapfile.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPalette>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

#include <sys/stat.h>

#include <unistd.h>

namespace {

// What one run of the program left behind. The helpers fill it by position, so the order of the
// fields matters: output, error output, status.
struct Run
{
    QByteArray out;
    QByteArray err;
    // Stays -1 when the program did not start, did not end in time or crashed. No test expects -1,
    // so such a run fails the comparison of the status instead of passing as an empty success.
    int status = -1;
};

// The program as a team would run it, in the fixtures folder, on a machine
// with no display and no Qt platform chosen. With standardOutput, what it
// writes goes to that file. With pauseAt, the input stops there for a
// moment, as a pipe from a slow writer does.
Run terkep(const QStringList &arguments, const QByteArray &input = {}, const QString &folder = TERKEP_FIXTURES,
           const QString &standardOutput = {}, const QString &fault = {}, qsizetype pauseAt = -1)
{
    // Local to the call: if the wait below runs out of time, leaving the function destroys the
    // QProcess, which kills the program, so a hung run does not outlive its test.
    QProcess process;
    if (!standardOutput.isEmpty())
        process.setStandardOutputFile(standardOutput);
    // Starts from the environment of the test itself, so PATH, library paths and the like still
    // hold, and changes just the variables that would alter the result.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : { "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY" })
        environment.remove(QLatin1String(name));
    // The system's words in messages ("No such file or directory") are in
    // the locale's language: the expected ones are the C locale's.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // The fault goes in through a preloaded library and a variable that names it, such as
    // "write:1:ENOSPC" for the first write or "rename:2" for the second rename. Both are set for
    // this child alone, so the test process keeps its own system calls unharmed.
    if (!fault.isEmpty()) {
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TERKEP_FAULTSHIM));
        environment.insert(QStringLiteral("TERKEP_FAULT"), fault);
    }
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(TERKEP_CLI), arguments);
    // A program that cannot be started gives the default Run, with empty output and status -1.
    if (!process.waitForStarted())
        return {};
    // Without a pause the whole input is written here. With one, the first pauseAt bytes go now
    // and the rest further down: of 1584 bytes with pauseAt 1000, first 1000, then 584.
    process.write(input.left(pauseAt < 0 ? input.size() : pauseAt));
    if (pauseAt >= 0) {
        // QProcess buffers what is written, so this pushes the first piece into the pipe before
        // the sleep. Without it both pieces could leave together and the reader would see no
        // pause.
        process.waitForBytesWritten();
        QThread::msleep(200);
        process.write(input.mid(pauseAt));
    }
    // Gives the program its end of input. A command that reads "-" to the end would otherwise wait
    // for more until the time limit below.
    process.closeWriteChannel();
    // Thirty seconds bound a run that hangs, for example one blocked on a FIFO; the test then sees
    // status -1.
    if (!process.waitForFinished(30000))
        return {};
    // exitCode() means something just after a normal exit, so a crash is turned into -1 here.
    return { process.readAllStandardOutput(), process.readAllStandardError(),
             process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1 };
}

// Reads a fixture whole. A file that cannot be opened gives an empty array, the same as an empty
// file, so a caller that needs the difference must compare with known content, as
// refusedImportKeepsOutput() does.
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(TERKEP_FIXTURES "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// known.bin, written out independently of the file.
const QByteArray knownBytes = record(3, 250, 500, 30) + record(112, 1, 65535, 4) + record(1, 256, 258, 0);

// Names are set to the left and numbers to the right, with two spaces between columns that are as
// wide as their widest cell. Here that is 10 for "e-kocka 12", 3 for 250, 5 for 65535 and 2 for
// 30, so "szikla 3" is followed by two spaces of padding and two of gap.
const QByteArray knownText = "name          x      y   r\n"
                             "szikla 3    250    500  30\n"
                             "e-kocka 12    1  65535   4\n"
                             "szikla 1    256    258   0\n";
// The first numbers of the records become names: 3 gives "szikla 3", and 112 gives "e-kocka 12",
// since e-cubes count from 100. The rows below derive the semicolon and tab forms from this text.
const QByteArray knownCsv = "name,x,y,r\nszikla 3,250,500,30\ne-kocka 12,1,65535,4\nszikla 1,256,258,0\n";
// One object to a line, indented by two spaces. The "show json lines" row cuts this text up by
// exactly these line breaks and indents, so a change of layout here has to be followed there.
const QByteArray knownJson =
        "[\n"
        "  {\"name\": \"szikla 3\", \"kind\": \"rock\", \"number\": 3, \"x\": 250, \"y\": 500, \"r\": 30},\n"
        "  {\"name\": \"e-kocka 12\", \"kind\": \"e-cube\", \"number\": 12, \"x\": 1, \"y\": 65535, \"r\": 4},\n"
        "  {\"name\": \"szikla 1\", \"kind\": \"rock\", \"number\": 1, \"x\": 256, \"y\": 258, \"r\": 0}\n"
        "]\n";
const QByteArray warningsReport =
        "warnings.bin: record 1 (szikla 1): its centre (900, 10) lies off the 800 x 800 track\n"
        "warnings.bin: record 2 (szikla 1): the same name as record 1\n"
        "warnings.bin: record 3 (e-kocka 1): an e-cube of diameter 6, not 4\n"
        "warnings.bin: record 4 (szikla 2): a rock of diameter 0\n"
        "warnings.bin: 3 rocks, 1 e-cube, 4 warnings\n";

} // namespace

// The test case that Qt Test runs: its private slots are found by name through the meta-object,
// and a slot ending in _data is called before its partner to fill the rows. The slots share no
// fields, so each test stands alone and can be run by itself.
class TestCli : public QObject
{
    Q_OBJECT
private slots:
    void aSlowPipeIsReadWhole();
    void commands_data();
    void commands();
    void renderIsTheEditorsPicture_data();
    void renderIsTheEditorsPicture();
    void roundTrip_data();
    void roundTrip();
    void refusedImportKeepsOutput_data();
    void refusedImportKeepsOutput();
    void fullStandardOutputIsAFailure_data();
    void fullStandardOutputIsAFailure();
    void helpAndVersion();
    void helpEverywhere_data();
    void helpEverywhere();
    void whateverTheEnvironmentSays_data();
    void whateverTheEnvironmentSays();
    void aFifoIsNamedOnce();
    void pipelines_data();
    void pipelines();
    void sheet_data();
    void sheet();
    void svgHoldsTheMapsObjects();
    void occupancyMapAsAMapServerReadsIt();
    void occupancyMapsOfAnyName_data();
    void occupancyMapsOfAnyName();
    void occupancyMapIsOnePair_data();
    void occupancyMapIsOnePair();
    void noBinaryToATerminal_data();
    void noBinaryToATerminal();
    void namesAreBytes_data();
    void namesAreBytes();
    void oversizedInputsUnderAMemoryLimit_data();
    void oversizedInputsUnderAMemoryLimit();
};

// One row for each way of calling the program that can be judged from its two outputs and its
// status. In these rows 0 is success, 1 is a file or its content that was refused, or warnings
// under --strict, and 2 is a command line that makes no sense. The fixtures folder is the working
// folder, so messages hold the bare file names.
void TestCli::commands_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("out");
    // Holds one line, as commands() cuts the error output at its first line break. A text ending
    // in "(" is a prefix instead of the whole line.
    QTest::addColumn<QString>("err"); // its first line
    QTest::addColumn<int>("status");

    // An empty array, used both as an input that ends at once and as the expectation that nothing
    // was written to standard output.
    const QByteArray none;
    const QByteArray known = knownBytes;
    QTest::newRow("show") << QStringList{ "show", "known.bin" } << none << knownText << "" << 0;
    QTest::newRow("show csv") << QStringList{ "show", "--format", "csv", "known.bin" } << none << knownCsv << "" << 0;
    QTest::newRow("show json") << QStringList{ "show", "-f", "json", "known.bin" } << none << knownJson << "" << 0;
    QTest::newRow("show standard input") << QStringList{ "show", "-f", "csv", "-" } << known << knownCsv << "" << 0;
    // With no rows each column is as wide as its title, so the header closes up to two spaces
    // between the titles.
    QTest::newRow("show an empty file") << QStringList{ "show", "empty.bin" } << none
                                        << QByteArray("name  x  y  r\n") << "" << 0;
    // The empty list stands on one line, unlike the list with objects, which opens and closes on
    // lines of its own.
    QTest::newRow("show an empty file as json") << QStringList{ "show", "-f", "json", "empty.bin" } << none
                                                << QByteArray("[]\n") << "" << 0;
    // The output must be empty although record 1 comes before the refused one: the file is checked
    // as a whole before anything is shown. The numbers 0, 100 and 200 upwards fall outside both
    // ranges.
    QTest::newRow("show a refused file")
            << QStringList{ "show", "refused.bin" } << none << none
            << "terkep: refused.bin: Record 2 of the map file has t = 200, which names neither a rock (1 to 99) "
               "nor an e-cube (101 to 199)"
            << 1;
    QTest::newRow("show a missing file") << QStringList{ "show", "missing.bin" } << none << none
                                         << "terkep: missing.bin: File not found – the file or a folder on its path does not exist" << 1;
    QTest::newRow("show a folder") << QStringList{ "show", "." } << none << none << "terkep: .: Is a directory" << 1;
    // The message quotes the option without its dashes, and the status is 2 although known.bin
    // itself is readable.
    QTest::newRow("bad option") << QStringList{ "show", "--colour", "known.bin" } << none << none
                                << "terkep: unknown option 'colour'" << 2;
    QTest::newRow("bad format") << QStringList{ "show", "-f", "xml", "known.bin" } << none << none
                                << "terkep: unknown format 'xml' (text, csv, tsv, json, jsonl)" << 2;
    QTest::newRow("missing argument") << QStringList{ "show" } << none << none
                                      << "terkep: missing the map file after 'show'" << 2;
    // The message repeats the command line up to the gap, so a user sees which argument was
    // understood as what.
    QTest::newRow("missing output") << QStringList{ "render", "known.bin" } << none << none
                                    << "terkep: missing the output file after 'render known.bin'" << 2;
    QTest::newRow("too many arguments") << QStringList{ "show", "known.bin", "more" } << none << none
                                        << "terkep: too many arguments: 'more' after the map file" << 2;
    // Alone, terkep says what it can do.
    QTest::newRow("no command") << QStringList{} << none << none << "Usage: terkep COMMAND [options] ARGS" << 2;
    // A near miss earns a suggestion. The row "unknown command" has the counterpart: "draw" is
    // close to no command, and its line ends after the name.
    QTest::newRow("a command mistyped") << QStringList{ "shwo", "known.bin" } << none << none
                                        << "terkep: unknown command 'shwo'; did you mean 'show'?" << 2;
    // The line break in the name must come out as a backslash and an n. Written raw it would split
    // the message, and the comparison of the first line would stop at "terkep: two".
    QTest::newRow("a name holding a line break")
            << QStringList{ "show", "two\nlines.bin" } << none << none << "terkep: two\\nlines.bin: File not found – the file or a folder on its path does not exist" << 1;
    // The input is good here; it is the folder of the output that is refused, and the message
    // names both the output and that folder.
    QTest::newRow("an output folder that is not there")
            << QStringList{ "import", "track.csv", "nowhere/map.bin" } << none << none
            << "terkep: nowhere/map.bin: its folder nowhere: No such file or directory" << 1;
    QTest::newRow("unknown command") << QStringList{ "draw", "known.bin" } << none << none
                                     << "terkep: unknown command 'draw'" << 2;

    // Warnings alone are no failure: the report goes to standard output and the status is 0. The
    // next row has the same report with status 1, so --strict changes the status and nothing else.
    QTest::newRow("check") << QStringList{ "check", "warnings.bin" } << none << warningsReport << "" << 0;
    QTest::newRow("check --strict with warnings") << QStringList{ "check", "--strict", "warnings.bin" } << none
                                                  << warningsReport << "" << 1;
    // Shows the name given to "-" and the plurals of the summary: "1 rock", "0 e-cubes", "1
    // warning".
    QTest::newRow("check --strict, one warning")
            << QStringList{ "check", "--strict", "-" } << record(1, 400, 400, 0)
            << QByteArray("standard input: record 1 (szikla 1): a rock of diameter 0\n"
                          "standard input: 1 rock, 0 e-cubes, 1 warning\n")
            << "" << 1;
    QTest::newRow("check --strict, no warnings") << QStringList{ "check", "--strict", "-" } << record(1, 400, 400, 30)
                                                 << QByteArray("standard input: 1 rock, 0 e-cubes, 0 warnings\n") << "" << 0;
    // The centre (1, 65535) is off the track through its y alone. Record 2 gets no second warning,
    // as its diameter is the expected 4, and record 3 gets one for diameter 0.
    const QByteArray knownReport = "known.bin: record 2 (e-kocka 12): its centre (1, 65535) lies off the 800 x 800 track\n"
                                   "known.bin: record 3 (szikla 1): a rock of diameter 0\n"
                                   "known.bin: 2 rocks, 1 e-cube, 2 warnings\n";
    // Both files hold a "szikla 1", yet the expected text is just the two separate reports in the
    // order of the arguments. Names are thus compared within a file and not across files.
    QTest::newRow("check several files") << QStringList{ "check", "known.bin", "warnings.bin" } << none
                                         << knownReport + warningsReport << "" << 0;
    // The missing file comes first on purpose: known.bin must still be checked and reported, while
    // the status remembers the failure.
    QTest::newRow("check a file and a missing one") << QStringList{ "check", "missing.bin", "known.bin" } << none
                                                    << knownReport << "terkep: missing.bin: File not found – the file or a folder on its path does not exist" << 1;
    // 11 bytes are one record of 8 and a rest of 3. The rest counts as a warning in the summary
    // but refuses nothing, so the status stays 0.
    QTest::newRow("check a piece after the last record")
            << QStringList{ "check", "-" } << record(1, 400, 400, 30) + QByteArray(3, 'x')
            << QByteArray("standard input: 3 bytes after the last whole record are not read\n"
                          "standard input: 1 rock, 0 e-cubes, 1 warning\n")
            << "" << 0;
    // The JSON form lists the findings alone, without the line of totals, and gives the record as
    // a number counted from 1.
    QTest::newRow("check as json")
            << QStringList{ "check", "-f", "json", "warnings.bin" } << none
            << QByteArray("[\n  {\"file\": \"warnings.bin\", \"record\": 1, \"name\": \"szikla 1\", \"finding\": \"its centre "
                          "(900, 10) lies off the 800 x 800 track\"},\n"
                          "  {\"file\": \"warnings.bin\", \"record\": 2, \"name\": \"szikla 1\", \"finding\": \"the same "
                          "name as record 1\"},\n"
                          "  {\"file\": \"warnings.bin\", \"record\": 3, \"name\": \"e-kocka 1\", \"finding\": \"an e-cube "
                          "of diameter 6, not 4\"},\n"
                          "  {\"file\": \"warnings.bin\", \"record\": 4, \"name\": \"szikla 2\", \"finding\": \"a rock of "
                          "diameter 0\"}\n]\n")
            << "" << 0;
    QTest::newRow("check a refused file") << QStringList{ "check", "refused.bin" } << none << none
                                          << "terkep: refused.bin: Record 2 of the map file has t = 200, which names "
                                             "neither a rock (1 to 99) nor an e-cube (101 to 199)"
                                          << 1;
    // 199 records are one more than the 99 rocks and 99 e-cubes that can be told apart. All of
    // them are the same rock, yet the complaint is about their number and no report of repeated
    // names is written.
    QTest::newRow("check too many records") << QStringList{ "check", "-" } << record(1, 1, 1, 1).repeated(199) << none
                                            << "terkep: standard input: The map file holds more than 198 records; the "
                                               "table has room for 198 only"
                                            << 1;

    // Importing is the reverse of show: the table of text must give exactly the bytes of
    // knownBytes on standard output.
    QTest::newRow("import csv") << QStringList{ "import", "track.csv", "-" } << none << known << "" << 0;
    QTest::newRow("import json") << QStringList{ "import", "track.json", "-" } << none << known << "" << 0;
    QTest::newRow("import standard input") << QStringList{ "import", "--format", "csv", "-", "-" } << knownCsv << known
                                           << "" << 0;
    QTest::newRow("import a bad cell") << QStringList{ "import", "badcell.csv", "-" } << none << none
                                       << "terkep: badcell.csv:3: '12 cm' is not a valid integer value" << 1;
    // A coordinate has 16 bits in the file, so 65535 is the largest. 70000 must be refused and not
    // cut down to 4464, which is what its lower 16 bits would give. The good first row does not
    // reach the output either.
    QTest::newRow("import a value the file cannot hold")
            << QStringList{ "import", "-f", "csv", "-", "-" } << QByteArray("name,x,y,r\nszikla 1,1,1,1\n\"szikla 2\",70000,1,1\n")
            << none << "terkep: standard input:3: X value 70000 does not fit in the map file (0 to 65535)" << 1;
    // The empty name stands between two good rows: importing must neither skip the row nor stop
    // there and keep what came before.
    QTest::newRow("import an empty name") << QStringList{ "import", "-f", "csv", "-", "-" }
                                          << QByteArray("name,x,y,r\nszikla 1,1,1,1\n,2,2,2\nszikla 2,3,3,3\n") << none
                                          << "terkep: standard input:3: the name is empty, which would end the "
                                             "table's list of objects here"
                                          << 1;
    // The lines end in CR LF. The header is accepted, so the CR is not taken as part of "r", and
    // the row is counted as 3 fields.
    QTest::newRow("import a short line") << QStringList{ "import", "-f", "csv", "-", "-" }
                                         << QByteArray("name,x,y,r\r\nszikla 1,1,1\r\n") << none
                                         << "terkep: standard input:2: 3 fields where name,x,y,r are 4" << 1;
    // Input of no bytes at all is an error, unlike the next row, where a header without objects
    // makes an empty map file and succeeds.
    QTest::newRow("import an empty table file") << QStringList{ "import", "-f", "csv", "-", "-" } << none << none
                                                << "terkep: standard input:1: the header must be name,x,y,r (or "
                                                   "Objektum,X,Y,R), with a comma, a semicolon, a tab or a '|' between "
                                                   "the fields"
                                                << 1;
    QTest::newRow("import just the header") << QStringList{ "import", "-f", "csv", "-", "-" }
                                            << QByteArray("name,x,y,r\n") << none << "" << 0;
    // The place is the line and column where the object starts: the brace follows the "[" and is
    // therefore column 2.
    QTest::newRow("import bad json") << QStringList{ "import", "-f", "json", "-", "-" }
                                     << QByteArray("[{\"name\": \"szikla 1\", \"x\": 1, \"y\": 2}]") << none
                                     << "terkep: standard input:1:2: object 1 has no \"r\"" << 1;
    // Without a format, standard input is told by its content.
    QTest::newRow("import csv without a format") << QStringList{ "import", "-", "-" } << knownCsv << known << "" << 0;
    QTest::newRow("import json without a format") << QStringList{ "import", "-", "-" } << knownJson << known << "" << 0;
    // The blank line between the two objects is passed over. The names give 1 for "szikla 1" and
    // 101 for "e-kocka 1" in the map file, without any "kind" or "number" in the input.
    QTest::newRow("import json lines without a format")
            << QStringList{ "import", "-", "-" }
            << QByteArray("{\"name\": \"szikla 1\", \"x\": 1, \"y\": 2, \"r\": 3}\n\n{\"name\": \"e-kocka 1\", \"x\": 4, "
                          "\"y\": 5, \"r\": 4}\n")
            << record(1, 1, 2, 3) + record(101, 4, 5, 4) << "" << 0;
    QTest::newRow("import json lines by name") << QStringList{ "import", "-f", "jsonl", "-", "-" }
                                               << QByteArray("{\"name\": \"szikla 1\", \"x\": 1, \"y\": 2}\n")
                                               << none << "terkep: standard input:1:1: object 1 has no \"r\"" << 1;
    QTest::newRow("json lines, a bad line") << QStringList{ "import", "-f", "jsonl", "-", "-" }
                                            << QByteArray("{\"name\": \"szikla 1\", \"x\": 1, \"y\": 2, \"r\": 3}\n"
                                                          "{\"name\": \"szikla 2\" \"x\": 1}\n")
                                            << none << "terkep: standard input:2:21: unterminated object" << 1;
    // The format is named, so the clash shows in the arguments themselves. In the next row it
    // shows when the content turns out to be JSON, and it is still a fault of the command line
    // with status 2.
    QTest::newRow("a delimiter for json") << QStringList{ "import", "-f", "json", "-d", ";", "-", "-" } << knownJson
                                          << none << "terkep: --delimiter is for csv, not for json" << 2;
    QTest::newRow("a delimiter for content that is json") << QStringList{ "import", "-d", ";", "-", "-" } << knownJson
                                                          << none
                                                          << "terkep: --delimiter is for csv, and standard input is JSON"
                                                          << 2;
    // A quoted empty name on a last line without its line break is a row.
    QTest::newRow("a last line of an empty quoted field")
            << QStringList{ "import", "-f", "csv", "-", "-" } << QByteArray("name,x,y,r\nszikla 1,1,2,3\n\"\"") << none
            << "terkep: standard input:3: 1 fields where name,x,y,r are 4" << 1;
    // The default format of show is text, so a delimiter without --format csv is refused as well.
    QTest::newRow("a delimiter for text") << QStringList{ "show", "-d", ";", "known.bin" } << none << none
                                          << "terkep: --delimiter is for csv, not for text" << 2;
    // The Hungarian titles are taken for the English ones, and the semicolon is recognised from
    // the header without -d.
    QTest::newRow("the editor's column titles") << QStringList{ "import", "-", "-" }
                                                << QByteArray("Objektum;X;Y;R\nszikla 1;1;2;3\n") << record(1, 1, 2, 3)
                                                << "" << 0;
    // Titles match whatever their case.
    QTest::newRow("a header in capitals") << QStringList{ "import", "-", "-" } << QByteArray("Name,X,Y,R\nszikla 1,1,2,3\n")
                                          << record(1, 1, 2, 3) << "" << 0;
    // Here the bar is named with -d; the message for an unusable header lists it among the
    // separators that are looked for without one.
    QTest::newRow("bars between the fields") << QStringList{ "import", "-f", "csv", "-d", "|", "-", "-" }
                                             << QByteArray("name|x|y|r\nszikla 1|1|2|3\n") << record(1, 1, 2, 3) << ""
                                             << 0;
    // The argument is two characters, a backslash and a "t", since a shell passes '\t' on
    // unchanged. The row "a literal tab as the delimiter" gives the real tab character.
    QTest::newRow("a tab as a shell writes it") << QStringList{ "import", "-f", "csv", "-d", "\\t", "-", "-" }
                                                << QByteArray("name\tx\ty\tr\nszikla 1\t1\t2\t3\n") << record(1, 1, 2, 3)
                                                << "" << 0;
    QTest::newRow("a tsv file") << QStringList{ "import", "track.tsv", "-" } << none << known << "" << 0;
    // Replacing the commas is enough, because no name holds a comma or a tab and so no field needs
    // quotes.
    QTest::newRow("show tsv") << QStringList{ "show", "-f", "tsv", "known.bin" } << none
                              << QByteArray(knownCsv).replace(',', '\t') << "" << 0;
    // Turns the list into lines of objects in three cuts: the opening bracket goes, each comma at
    // the end of a line becomes a plain line break, and the closing bracket goes. Commas inside an
    // object are followed by a blank and not by a line break, so they stay. The last line break
    // remains, so the text ends with one.
    QTest::newRow("show json lines") << QStringList{ "show", "-f", "jsonl", "known.bin" } << none
                                     << QByteArray(knownJson).replace("[\n  ", "").replace(",\n  ", "\n").replace("\n]", "")
                                     << "" << 0;
    // The suffix contradicts what would be written, so the program refuses rather than put a PDF
    // under the name of a picture.
    QTest::newRow("a sheet named .png") << QStringList{ "sheet", "known.bin", "out.png" } << none << none
                                        << "terkep: the sheet is a PDF: name it .pdf, not 'out.png', or give - for "
                                           "standard output"
                                        << 2;
    // The list is compared in full here, so a picture format added to or taken from those on offer
    // means changing this row. The rows with an expectation ending in "(" leave the list open.
    QTest::newRow("an icon of the map") << QStringList{ "render", "known.bin", "map.ico" } << none << none
                                        << "terkep: no picture format 'ico' (bmp, jpeg, jpg, occupancy, pbm, pgm, png, ppm, svg, "
                                           "xbm, xpm); name one with --format"
                                        << 2;
    QTest::newRow("render with a bad scale") << QStringList{ "render", "--scale", "17", "known.bin", "-" } << none << none
                                             << "terkep: the scale must be a whole number from 1 to 16" << 2;
    // The output is "-", so this also shows that no part of a picture reaches standard output when
    // the map is refused.
    QTest::newRow("render a refused file") << QStringList{ "render", "refused.bin", "-" } << none << none
                                           << "terkep: refused.bin: Record 2 of the map file has t = 200, which "
                                              "names neither a rock (1 to 99) nor an e-cube (101 to 199)"
                                           << 1;
    QTest::newRow("version") << QStringList{ "--version" } << none << QByteArray("terkep 1.0\n") << "" << 0;

    // As teams' shells and spreadsheets use it.
    QTest::newRow("version after a command") << QStringList{ "show", "--version" } << none << QByteArray("terkep 1.0\n")
                                             << "" << 0;
    // Asking for help on a command that does not exist is an error like running it, with nothing
    // on standard output.
    QTest::newRow("help of an unknown command") << QStringList{ "help", "draw" } << none << none
                                                << "terkep: unknown command 'draw'" << 2;
    QTest::newRow("csv ending in a blank line") << QStringList{ "import", "-f", "csv", "-", "-" }
                                                << QByteArray("name,x,y,r\nszikla 1,1,2,3\n\n") << record(1, 1, 2, 3) << ""
                                                << 0;
    // Blank lines may stand before the header, between the rows and as a line of two spaces; line
    // ends may be mixed; and the last row needs no line break.
    QTest::newRow("csv with blank lines between") << QStringList{ "import", "-f", "csv", "-", "-" }
                                                  << QByteArray("\nname,x,y,r\r\n\r\nszikla 1,1,2,3\n  \ne-kocka 1,4,5,4")
                                                  << record(1, 1, 2, 3) + record(101, 4, 5, 4) << "" << 0;
    // The name is in quotes here and the quotes are no part of it.
    QTest::newRow("csv with semicolons") << QStringList{ "import", "-f", "csv", "-", "-" }
                                         << QByteArray("name;x;y;r\n\"szikla 1\";1;2;3\n") << record(1, 1, 2, 3) << ""
                                         << 0;
    QTest::newRow("csv with tabs") << QStringList{ "import", "-f", "csv", "-", "-" }
                                   << QByteArray("name\tx\ty\tr\nszikla 1\t1\t2\t3\n") << record(1, 1, 2, 3) << "" << 0;
    // A delimiter that is given wins over the one the header shows: the commas would be recognised
    // without -d, but with ";" named the header is one single field. The message then names that
    // delimiter alone.
    QTest::newRow("csv with a named delimiter") << QStringList{ "import", "-f", "csv", "-d", ";", "-", "-" }
                                                << QByteArray("name,x,y,r\nszikla 1,1,2,3\n") << none
                                                << "terkep: standard input:1: the header must be name,x,y,r (or "
                                                   "Objektum,X,Y,R) with ';' between the fields"
                                                << 1;
    // The input is empty, which would be an error of status 1, but the delimiter is refused with
    // status 2.
    QTest::newRow("a bad delimiter") << QStringList{ "import", "-f", "csv", "-d", ":", "-", "-" } << none << none
                                     << "terkep: the delimiter must be ',', ';', '|' or 'tab', not ':'" << 2;
    QTest::newRow("show csv with semicolons") << QStringList{ "show", "-f", "csv", "-d", ";", "known.bin" } << none
                                              << QByteArray(knownCsv).replace(',', ';') << "" << 0;
    // Reading this device would give no bytes, and no bytes are a valid empty map file. The kind
    // of the file is therefore refused by itself.
    QTest::newRow("a device") << QStringList{ "check", "/dev/null" } << none << none
                              << "terkep: /dev/null: Is a character device" << 1;
    // The accented letter must pass through reading and the message unchanged, which is why the
    // row uses a name outside ASCII.
    QTest::newRow("a bad name in csv") << QStringList{ "import", "-f", "csv", "-", "-" }
                                       << QByteArray("name,x,y,r\nkráter,1,1,1\n") << none
                                       << "terkep: standard input:2: the name 'kráter' is neither a rock ('szikla N') nor "
                                          "an e-cube ('e-kocka N'), so the map file has no kind for it"
                                       << 1;
    QTest::newRow("json syntax, by line and column") << QStringList{ "import", "-f", "json", "-", "-" }
                                                     << QByteArray("[\n  {\"name\": \"szikla 1\", \"x\": 1,\n   \"y\" 2}\n]")
                                                     << none << "terkep: standard input:3:8: missing name separator" << 1;
    // "kind" and "number" can be left out, but when given they must agree with the name. The
    // second object starts after a line break and a blank, hence 2:2.
    QTest::newRow("json kind against the name")
            << QStringList{ "import", "-f", "json", "-", "-" }
            << QByteArray("[{\"name\": \"szikla 1\", \"x\": 1, \"y\": 2, \"r\": 3},\n {\"name\": \"szikla 2\", "
                          "\"kind\": \"e-cube\", \"x\": 1, \"y\": 2, \"r\": 3}]")
            << none << "terkep: standard input:2:2: object 2: \"kind\" is \"e-cube\", but the name 'szikla 2' gives \"rock\""
            << 1;
    // The name decides: "szikla 1" is number 1, so a 7 beside it is refused and neither of the two
    // is silently preferred.
    QTest::newRow("json number against the name")
            << QStringList{ "import", "-f", "json", "-", "-" }
            << QByteArray("[{\"name\": \"szikla 1\", \"kind\": \"rock\", \"number\": 7, \"x\": 1, \"y\": 2, \"r\": 3}]")
            << none << "terkep: standard input:1:2: object 1: \"number\" is 7, but the name 'szikla 1' gives 1" << 1;
    // The counterpart of the two rows above: with all three in agreement, e-cube 7 is written as
    // 107.
    QTest::newRow("json kind and number that agree")
            << QStringList{ "import", "-f", "json", "-", "-" }
            << QByteArray("[{\"name\": \"e-kocka 7\", \"kind\": \"e-cube\", \"number\": 7, \"x\": 1, \"y\": 2, "
                          "\"r\": 4}]")
            << record(107, 1, 2, 4) << "" << 0;
    // A line with nothing on it is passed over, but two quotes are a field, if an empty one, and
    // so make a row that is too short.
    QTest::newRow("a line of an empty quoted field is no blank line")
            << QStringList{ "import", "-f", "csv", "-", "-" } << QByteArray("name,x,y,r\n\"\"\nszikla 1,1,2,3\n") << none
            << "terkep: standard input:2: 1 fields where name,x,y,r are 4" << 1;
    QTest::newRow("a literal tab as the delimiter")
            << QStringList{ "import", "-f", "csv", "-d", "\t", "-", "-" } << QByteArray("name\tx\ty\tr\nszikla 1\t1\t2\t3\n")
            << record(1, 1, 2, 3) << "" << 0;
    {
        // The largest input taken: exactly 1 MiB, padded with blank lines.
        QByteArray largest("name,x,y,r\nszikla 1,1,2,3\n");
        // The two lines take 11 and 15 bytes, so 1048576 - 26 = 1048550 line breaks fill the input
        // up to the limit. They count as blank lines and add no objects.
        largest.append(QByteArray(1024 * 1024 - largest.size(), '\n'));
        // The pair of rows fixes the limit on both sides: 1048576 bytes are taken, 1048577 are
        // not.
        QTest::newRow("an input of exactly 1 MiB") << QStringList{ "import", "-f", "csv", "-", "-" } << largest
                                                   << record(1, 1, 2, 3) << "" << 0;
        QTest::newRow("an input of 1 MiB and a byte")
                << QStringList{ "import", "-f", "csv", "-", "-" } << largest + '\n' << none
                << "terkep: standard input: larger than a table of 198 objects can be" << 1;
    }
    // The scale is checked before the map file is read.
    QTest::newRow("the largest scale") << QStringList{ "render", "--scale", "16", "missing.bin", "z.png" } << none << none
                                       << "terkep: missing.bin: File not found – the file or a folder on its path does not exist" << 1;
    // Two things are wrong in this call, the scale and the map file. The scale must be the one
    // reported, with status 2, while the row above passes the scale and fails on the file with
    // status 1.
    QTest::newRow("past the largest scale") << QStringList{ "render", "--scale", "17", "missing.bin", "z.png" } << none
                                            << none << "terkep: the scale must be a whole number from 1 to 16" << 2;
    // known.bin is a good map, so the suffix alone decides. The expectation stops at the bracket
    // and leaves the list of formats open.
    QTest::newRow("render to a suffix of no format") << QStringList{ "render", "known.bin", "c.kep" } << none << none
                                                     << "terkep: no picture format 'kep' (" << 2;
    QTest::newRow("render with no suffix") << QStringList{ "render", "known.bin", "picture" } << none << none
                                           << "terkep: no picture format '' (" << 2;
}

// Runs one row of the table. Standard output is compared byte for byte, the error output by its
// first line and the status last, so when something breaks the first difference shown is the text.
// An empty expected error means that the first line must be empty.
void TestCli::commands()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, out);
    QFETCH(QString, err);
    QFETCH(int, status);

    // No folder is given, so the relative names in the rows are those of the fixtures.
    const Run run = terkep(arguments, input);
    QCOMPARE(run.out, out);
    // Further lines, such as the rest of the usage after "no command", are not compared.
    const QString first = QString::fromUtf8(run.err).section(QLatin1Char('\n'), 0, 0);
    // A list the installed Qt decides is not spelt out.
    if (err.endsWith(QLatin1Char('(')))
        QVERIFY2(first.startsWith(err), qPrintable(first));
    else
        QCOMPARE(first, err);
    QCOMPARE(run.status, status);
}

// Each row names an output, and the format that must be found in it. An empty format column means
// that --format is not passed, and the suffix decides, or PNG for standard output.
void TestCli::renderIsTheEditorsPicture_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("format"); // --format, or by the suffix
    QTest::addColumn<QByteArray>("written"); // what the file holds
    QTest::newRow("png") << "map.png" << 1 << "" << QByteArray("png");
    QTest::newRow("bmp, scale 3") << "map.bmp" << 3 << "" << QByteArray("bmp");
    QTest::newRow("ppm") << "map.ppm" << 1 << "" << QByteArray("ppm");
    // Suffixes count whatever their case.
    QTest::newRow("capital suffix") << "MAP.PNG" << 1 << "" << QByteArray("png");
    QTest::newRow("jpeg by suffix") << "map.jpg" << 1 << "" << QByteArray("jpeg");
    // The suffix "kep" is refused in commands(), but with --format it does not matter.
    QTest::newRow("a format named for any suffix") << "map.kep" << 1 << "bmp" << QByteArray("bmp");
    QTest::newRow("standard output") << "-" << 2 << "" << QByteArray("png");
    QTest::newRow("standard output as ppm") << "-" << 1 << "ppm" << QByteArray("ppm");
}

// Renders a full map with the program, then draws the same file in this process with the editor's
// own MapPicture and compares the two. The expected picture is thus not stored anywhere: a
// deliberate change in the drawing passes, and a difference between the program and the editor
// fails.
void TestCli::renderIsTheEditorsPicture()
{
    QFETCH(QString, output);
    QFETCH(int, scale);
    QFETCH(QString, format);
    QFETCH(QByteArray, written);

    QTemporaryDir dir;
    QFile map(dir.filePath(QStringLiteral("map.bin")));
    QVERIFY(map.open(QIODevice::WriteOnly));
    // A full map is 198 records of 8 bytes, 1584 in all; a short write would leave a different map
    // to compare.
    QVERIFY(map.write(fullMap()) == 198 * 8);
    // Closing writes out what QFile still buffers, so that the program, a separate process, finds
    // the whole file.
    map.close();
    QStringList arguments{ "render", "--scale", QString::number(scale), "map.bin", output };
    if (!format.isEmpty())
        arguments << "--format" << format;
    // Runs in the temporary folder, where both map.bin and a relative output name are resolved.
    const Run run = terkep(arguments, {}, dir.path());
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.status, 0);
    // From here on the picture is treated alike, whether it came through the pipe or from the
    // file.
    QByteArray bytes = run.out;
    if (output != QLatin1String("-")) {
        QFile file(dir.filePath(output));
        QVERIFY(file.open(QIODevice::ReadOnly));
        bytes = file.readAll();
    }
    // The format is the one asked for, whatever the suffix says: read by its content.
    QBuffer buffer(&bytes);
    // imageFormat() looks at the bytes in the device and has no file name to go by, so a BMP in
    // map.kep is still told as "bmp".
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QCOMPARE(QImageReader::imageFormat(&buffer), written);
    QImage picture;
    QVERIFY(picture.loadFromData(bytes));

    // The editor's map right after loading the same file, through the core.
    MemoryTable table;
    // Uses the real system calls, as no fault is wanted here. The map file was closed above and is
    // read a second time, now by this process.
    mapfile::load(map.fileName(), table, fileio::SystemCalls::system());
    MapPicture editor;
    // The background with the base names is prepared before the objects are drawn on it. Font and
    // colour are the application's, which is why the test needs a GUI application object.
    editor.prepareBackground(baseNameFont(), QGuiApplication::palette().color(QPalette::WindowText));
    editor.maprajzol(table);
    const QImage expected = editor.mapcache();
    // The scale enlarges the finished picture: at scale 3 an 800 x 800 map becomes 2400 x 2400.
    QCOMPARE(picture.size(), expected.size() * scale);
    // JPEG keeps the picture, not each pixel.
    if (written == "jpeg")
        return;
    // Dividing by the scale in whole numbers leads each block of the enlarged picture back to its
    // one source pixel: at scale 3, pixel (7, 4) must equal (2, 1). pixel() gives colours in one
    // common form, so the pixel layouts of the two images may differ. The loop stops at the first
    // difference and names its place.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != expected.pixel(x / scale, y / scale))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
}

// Besides the known map and a full one, the rows take the ends of the ranges: the highest rock and
// e-cube numbers, 99 and 199, with 65535 and 0 in all three numbers. The empty map makes a list
// without objects.
void TestCli::roundTrip_data()
{
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<QString>("format");
    QTest::newRow("known, csv") << fixture(QStringLiteral("known.bin")) << "csv";
    QTest::newRow("known, json") << fixture(QStringLiteral("known.bin")) << "json";
    QTest::newRow("198 entries, csv") << fullMap() << "csv";
    QTest::newRow("198 entries, json") << fullMap() << "json";
    QTest::newRow("extremes, csv") << record(99, 65535, 65535, 65535) + record(199, 0, 0, 0) << "csv";
    QTest::newRow("empty, json") << QByteArray() << "json";
}

// Sends a map through show and the result through import, and expects the very same bytes. This
// catches a value lost in either direction without spelling out the text between them.
void TestCli::roundTrip()
{
    QFETCH(QByteArray, map);
    QFETCH(QString, format);
    const Run shown = terkep({ "show", "--format", format, "-" }, map);
    QCOMPARE(shown.status, 0);
    const Run imported = terkep({ "import", "--format", format, "-", "-" }, shown.out);
    QCOMPARE(imported.err, QByteArray());
    QCOMPARE(imported.status, 0);
    QCOMPARE(imported.out, map);
}

// One input fails while it is being read as a table, the other cannot be opened at all.
void TestCli::refusedImportKeepsOutput_data()
{
    QTest::addColumn<QString>("input");
    QTest::newRow("a bad cell") << "badcell.csv";
    QTest::newRow("a missing input") << "missing.csv";
}

// An import that fails must leave an existing output file as it was. The output starts as a valid
// map, so both a file cut to nothing and a half-written one would show.
void TestCli::refusedImportKeepsOutput()
{
    QFETCH(QString, input);
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("map.bin"));
    const QByteArray before = knownBytes;
    QFile file(output);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(before) == before.size());
    file.close();
    // The input name is relative to the fixtures, while the output is a full path into the
    // temporary folder.
    const Run run = terkep({ "import", input, output });
    QCOMPARE(run.status, 1);
    // The shared fixture must still hold its bytes too, as later tests read it.
    QCOMPARE(fixture(QStringLiteral("known.bin")), knownBytes);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    // Hidden files are listed as well, so a temporary file with a leading dot would be found if
    // the failed run had left one.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{ "map.bin" });
}

// Covers both kinds of output: text from show and picture bytes from render.
void TestCli::fullStandardOutputIsAFailure_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("show") << QStringList{ "show", "map.bin" };
    QTest::newRow("render") << QStringList{ "render", "map.bin", "-" };
}

// A failed write to standard output must end in a message and status 1, so that a script does not
// take a cut-off result for a whole one. The fault is injected, so no full disk is needed.
void TestCli::fullStandardOutputIsAFailure()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    QFile map(dir.filePath(QStringLiteral("map.bin")));
    QVERIFY(map.open(QIODevice::WriteOnly));
    QVERIFY(map.write(fullMap()) == 198 * 8);
    map.close();
    // The disk fills at the first write, whatever standard output is.
    const Run run = terkep(arguments, {}, dir.path(), {}, QStringLiteral("write:1:ENOSPC"));
    QCOMPARE(QString::fromUtf8(run.err), QStringLiteral("terkep: standard output: Disk full – no space is left on the disk that holds the file\n"));
    QCOMPARE(run.status, 1);
}

// Checks that the general help names commands and that the help of a command names an option of
// its own. The words are looked for anywhere in the text, so the wording can change freely.
void TestCli::helpAndVersion()
{
    const Run help = terkep({ "--help" });
    QCOMPARE(help.status, 0);
    for (const char *command : { "show", "check", "render", "import" })
        QVERIFY2(help.out.contains(command), command);
    const Run showHelp = terkep({ "show", "--help" });
    QCOMPARE(showHelp.status, 0);
    QVERIFY(showHelp.out.contains("--format"));
    const Run renderHelp = terkep({ "render", "--help" });
    QCOMPARE(renderHelp.status, 0);
    QVERIFY(renderHelp.out.contains("--scale"));
    // Help that was asked for belongs on standard output, with nothing on the error output.
    QCOMPARE(renderHelp.err, QByteArray());
}

// The program run by a shell, so that its arguments can be any bytes, in
// folder; the script gets the program as $T.
Run shell(const QString &script, const QString &folder)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Lets the scripts write $T wherever the program stands, also within a pipeline, without
    // knowing its path.
    environment.insert(QStringLiteral("T"), QStringLiteral(TERKEP_CLI));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // Takes away a platform set for the test run itself. whateverTheEnvironmentSays() puts one
    // back with env inside its script, after this point.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), script });
    // Also covers a shell that did not start: the wait fails and the default Run with status -1
    // comes back.
    if (!process.waitForFinished(30000))
        return {};
    // The status is the script's, which for a pipeline is that of its last command. A failure of
    // $T earlier in the pipe shows in the output or the error output instead.
    return { process.readAllStandardOutput(), process.readAllStandardError(),
             process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1 };
}

// Three rows ask for the general help; the loop adds four for each of the five commands, so a new
// command is covered by adding its name to the list.
void TestCli::helpEverywhere_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("usage"); // the help's first line
    QTest::newRow("--help") << QStringList{ "--help" } << "Usage: terkep [options] COMMAND [options] ARGS";
    QTest::newRow("--help-all") << QStringList{ "--help-all" } << "Usage: terkep [options] COMMAND [options] ARGS";
    QTest::newRow("help") << QStringList{ "help" } << "Usage: terkep [options] COMMAND [options] ARGS";
    for (const char *command : { "show", "check", "render", "sheet", "import" }) {
        const QString name = QLatin1String(command);
        // Ends in a blank after the second "[options]", as the arguments that follow differ from
        // command to command.
        const QString usage = QStringLiteral("Usage: terkep [options] %1 [options] ").arg(name);
        QTest::newRow(qPrintable(name + " --help")) << QStringList{ name, "--help" } << usage;
        QTest::newRow(qPrintable(name + " --help-all")) << QStringList{ name, "--help-all" } << usage;
        QTest::newRow(qPrintable("help " + name)) << QStringList{ "help", name } << usage;
        // "a" and "b" name no files, and for some commands are the wrong number of arguments;
        // asking for help must win over both.
        QTest::newRow(qPrintable(name + " --help after its arguments")) << QStringList{ name, "a", "b", "--help" } << usage;
    }
}

// Checks each way to ask for help for status 0, a clean error output and the right first line. For
// the help command it runs the program again with --help: "help show" is compared with "show
// --help", and "help" alone, with nothing left after mid(1), with "--help".
void TestCli::helpEverywhere()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, usage);
    const Run run = terkep(arguments);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.status, 0);
    QVERIFY2(QString::fromUtf8(run.out).startsWith(usage), run.out.constData());
    // Qt's --help-all, for options terkep never reads, is not offered.
    QVERIFY2(!run.out.contains("--help-all"), run.out.constData());
    // help COMMAND says just what COMMAND --help says.
    if (arguments.value(0) == QLatin1String("help"))
        QCOMPARE(run.out, terkep(arguments.mid(1) + QStringList{ "--help" }).out);
}

// Each entry is put in front of the command as a call of env, which sets or removes variables for
// that command alone. The displays and the last platform named do not exist, so a program that
// tried to use them would fail to start.
void TestCli::whateverTheEnvironmentSays_data()
{
    QTest::addColumn<QString>("environment");
    QTest::newRow("a desktop's platform, no display") << "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb";
    QTest::newRow("a display that is not there") << "env DISPLAY=:97 QT_QPA_PLATFORM=xcb";
    QTest::newRow("wayland") << "env -u DISPLAY WAYLAND_DISPLAY=wayland-9 QT_QPA_PLATFORM=wayland";
    QTest::newRow("a platform that does not exist") << "env QT_QPA_PLATFORM=nosuchplatform";
}

// Pictures, sheets and plain text must come out whatever platform and display the variables name.
// The three commands run in a folder of their own, as two of them write files.
void TestCli::whateverTheEnvironmentSays()
{
    QFETCH(QString, environment);
    QTemporaryDir dir;
    QVERIFY(QFile::copy(QStringLiteral(TERKEP_FIXTURES "/known.bin"), dir.filePath(QStringLiteral("known.bin"))));
    for (const char *command : { "render known.bin z.png", "sheet known.bin z.pdf", "show known.bin" }) {
        const Run run = shell(environment + QStringLiteral(" $T ") + QLatin1String(command), dir.path());
        QVERIFY2(run.status == 0, qPrintable(QLatin1String(command) + QLatin1String(": ") + QString::fromUtf8(run.err)));
    }
    // An unreadable file gives a null image of size 0 x 0, so the size also proves that a picture
    // was written. It is 800 x 800 because the scale is 1 when none is given.
    QVERIFY(QImage(dir.filePath(QStringLiteral("z.png"))).size() == QSize(800, 800));
}

// No process opens this FIFO for writing, so opening it to read in the usual way would block. The
// program has to find out what it is first; if it hung, terkep() would give up after 30 seconds
// with status -1. The whole error output is compared, so a second line with the same name would
// fail.
void TestCli::aFifoIsNamedOnce()
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("map.bin"));
    // Qt has no call that makes a FIFO, so the path goes to the system call in the encoding of
    // file names.
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const Run run = terkep({ "check", fifo });
    QCOMPARE(QString::fromUtf8(run.err), QStringLiteral("terkep: %1: Is a FIFO\n").arg(fifo));
    QCOMPARE(run.status, 1);
}

// Each row is a script and its whole output. The right side of the pipes is ordinary tools, so the
// rows fix what those rely on: field order, separators and one object to a line.
void TestCli::pipelines_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QByteArray>("out");
    QTest::newRow("awk on the fields") << R"sh($T show -f csv known.bin | awk -F, '$4==30')sh"
                                       << QByteArray("szikla 3,250,500,30\n");
    // CR LF, quotes and a blank last line go in; the second half of the pipe reads the map file
    // from standard input and writes plain lines with semicolons.
    QTest::newRow("a spreadsheet's table through import and show")
            << R"sh(printf 'name;x;y;r\r\n"szikla 1";1;2;3\r\n\r\n' | $T import -f csv - - | $T show -f csv -d ';' -)sh"
            << QByteArray("name;x;y;r\nszikla 1;1;2;3\n");
    // head leaves after one line, possibly before the program has written the rest. pipelines()
    // expects an empty error output, so the program must not complain about that.
    QTest::newRow("help through a pager") << R"sh($T help show | head -n 1)sh"
                                          << QByteArray("Usage: terkep [options] show [options] FILE\n");
    QTest::newRow("the counts by cut") << R"sh($T check warnings.bin | tail -n 1 | cut -d, -f1)sh"
                                       << QByteArray("warnings.bin: 3 rocks\n");
    QTest::newRow("x by awk from tsv") << R"sh($T show -f tsv known.bin | awk -F'\t' 'NR == 2 { print $2 }')sh"
                                       << QByteArray("250\n");
    QTest::newRow("y by cut from tsv") << R"sh($T show -f tsv known.bin | cut -f3 | tail -n 1)sh"
                                       << QByteArray("258\n");
    // jq turns the list into one object a line, which import has to recognise by its content, as
    // no format is given. cmp is silent when the bytes agree, so "same" stands alone.
    QTest::newRow("json lines through jq") << R"sh($T show -f json known.bin | jq -c '.[]' | $T import - - | cmp - known.bin && echo same)sh"
                                           << QByteArray("same\n");
    // jq counts from 0, so .[1] is the second finding, the one about record 2.
    QTest::newRow("findings through jq") << R"sh($T check -f json warnings.bin | jq -r '.[1].finding')sh"
                                         << QByteArray("the same name as record 1\n");
    // The order of the redirections matters: the error output first goes where standard output
    // leads, and then standard output is closed. The other way round the message would be lost
    // too. The echo shows the program's status and lets the script itself end with 0.
    QTest::newRow("with standard output closed") << R"sh($T show known.bin 2>&1 >&-; echo "status $?")sh"
                                                 << QByteArray("terkep: standard output: Bad file descriptor\nstatus 1\n");
}

// Runs a script in the fixtures folder. The scripts write no files there; what they make travels
// through the pipes.
void TestCli::pipelines()
{
    QFETCH(QString, script);
    QFETCH(QByteArray, out);
    const Run run = shell(script, QStringLiteral(TERKEP_FIXTURES));
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.out, out);
    QCOMPARE(run.status, 0);
}

// Reads the SVG back as XML and gathers its shapes, so that attributes may change order and shapes
// may move within the file without failing the test. The lists of circles and texts are compared
// whole, so an extra one is found as well.
void TestCli::svgHoldsTheMapsObjects()
{
    QTemporaryDir dir;
    // Two rocks, one of odd and one of even diameter, with an e-cube between them to show that the
    // kinds are drawn apart.
    writeAll(dir.filePath(QStringLiteral("map.bin")),
             record(1, 400, 300, 61) + record(101, 100, 700, 4) + record(2, 750, 50, 20));
    const Run run = terkep({ "render", "map.bin", "map.svg" }, {}, dir.path());
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.status, 0);
    QFile file(dir.filePath(QStringLiteral("map.svg")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList circles, texts;
    // Counts the e-cubes, which are told from other rectangles by their width of 3.
    int squares = 0;
    QString viewBox, size, description;
    // The stroke of the group each shape is drawn in.
    QString stroke;
    QSet<QString> circleStrokes, squareStrokes;
    // A parse error also ends this loop, as atEnd() is then true; the check after the loop tells
    // it from a complete file.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("svg")) {
            viewBox = a.value("viewBox").toString();
            size = QStringLiteral("%1 %2").arg(a.value("width"), a.value("height"));
        } else if (xml.name() == QLatin1String("desc")) {
            description = xml.readElementText();
        } else if (xml.name() == QLatin1String("g")) {
            // Remembers the stroke of the group opened last, for the shapes that follow. A group
            // without a stroke of its own would set it to empty and fail the comparison of the
            // strokes.
            stroke = a.value("stroke").toString();
        } else if (xml.name() == QLatin1String("circle")) {
            // The attributes are kept as text, so the exact way the numbers are written is
            // compared too: 29.5, not 29.50.
            circles << QStringLiteral("%1 %2 %3").arg(a.value("cx"), a.value("cy"), a.value("r"));
            circleStrokes << stroke;
        } else if (xml.name() == QLatin1String("rect") && a.value("width") == QLatin1String("3")) {
            ++squares;
            squareStrokes << stroke;
        } else if (xml.name() == QLatin1String("text")) {
            texts << xml.readElementText().trimmed();
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // One unit a centimetre, y down from the far edge; each circle runs
    // through the middle of the picture's outermost pixels.
    QCOMPARE(viewBox, QStringLiteral("0 0 800 800"));
    // So every SVG tool measures the track as 8 m, and the file says so.
    QCOMPARE(size, QStringLiteral("800cm 800cm"));
    QVERIFY2(description.contains(QStringLiteral("one unit a centimetre")), qPrintable(description));
    // Sorted as text, so the order of drawing is left open. The height turns over, 800 - 300 = 500
    // and 800 - 50 = 750. The radius is half the diameter in whole numbers less half a pixel: 61
    // gives 30 and then 29.5, 20 gives 10 and then 9.5.
    circles.sort();
    QCOMPARE(circles, QStringList({ "400 500 29.5", "750 750 9.5" }));
    QCOMPARE(squares, 1);
    // Rocks black, e-cubes grey, as on the editor's map.
    QCOMPARE(circleStrokes, QSet<QString>{ QStringLiteral("#000000") });
    QCOMPARE(squareStrokes, QSet<QString>{ QStringLiteral("#808080") });
    // The two base names are the whole of the text in the picture; the objects are not labelled.
    QCOMPARE(texts, QStringList({ "ALFA MARSBÁZIS", "BÉTA MARSBÁZIS" }));
}

// One render command writes two files, the YAML that was named and an image beside it with the
// suffix .pgm. The test compares the YAML byte for byte and probes the image at chosen points.
void TestCli::occupancyMapAsAMapServerReadsIt()
{
    QTemporaryDir dir;
    // The rock lies well away from the middle of the height, so an image that was not turned over
    // would have it in another place.
    writeAll(dir.filePath(QStringLiteral("map.bin")), record(1, 400, 600, 40) + record(101, 100, 150, 4));
    const Run run = terkep({ "render", "map.bin", "track.yaml" }, {}, dir.path());
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.status, 0);
    QCOMPARE(readAll(dir.filePath(QStringLiteral("track.yaml"))),
             QByteArray("image: \"track.pgm\"\nmode: trinary\nresolution: 0.01\norigin: [0.0, 0.0, 0.0]\nnegate: 0\n"
                        "occupied_thresh: 0.65\nfree_thresh: 0.196\ne_cubes:\n  - {name: \"e-kocka 1\", x: 1.00, y: 1.50}\n"));
    // At 0.01 m a pixel, 800 pixels are the 8 m of the track.
    QImage grid(dir.filePath(QStringLiteral("track.pgm")));
    QCOMPARE(grid.size(), QSize(800, 800));
    // Takes track coordinates with y upwards and reads the image, whose rows run downwards: y =
    // 600 is row 199 and y = 0 is row 799. Occupied is pure black.
    const auto occupied = [&](int x, int y) { return qGray(grid.pixel(x, 799 - y)) == 0; };
    // Row 0 is y = 8 m; the rock's centre, its edge and just past it.
    QVERIFY(occupied(400, 600));
    // The disc's first and last pixels of the middle row and column, and
    // the pixels just outside: a picture shifted by one is told.
    QVERIFY(occupied(380, 600));
    // A disc of diameter 40 around 400 covers 40 pixels, 380 to 419, and not 420. The same holds
    // for the height, 580 to 619 around 600.
    QVERIFY(occupied(419, 600));
    QVERIFY(!occupied(379, 600));
    QVERIFY(!occupied(420, 600));
    QVERIFY(occupied(399, 580));
    QVERIFY(occupied(399, 619));
    QVERIFY(!occupied(399, 579));
    QVERIFY(!occupied(399, 620));
    QVERIFY(occupied(400, 580));
    QVERIFY(!occupied(421, 600));
    QVERIFY(!occupied(400, 221));
    // Reads row 599, which would lie inside the rock if the image had not been turned over.
    QVERIFY(!occupied(400, 200));
    // The e-cube is no obstacle, and the sand is free.
    QVERIFY(!occupied(100, 150));
    // 254 and not 255: with negate 0 a reader takes (255 - 254) / 255, about 0.004, as the
    // occupancy, well under free_thresh. A rock's 0 gives 1, above occupied_thresh.
    QCOMPARE(qGray(grid.pixel(10, 10)), 254);
}

// Names with characters that mean something in YAML. Unquoted, ": " would split a key from its
// value, "#" could begin a comment and "{" would open a mapping; in double quotes, a quote, a
// backslash and a tab need care.
void TestCli::occupancyMapsOfAnyName_data()
{
    QTest::addColumn<QString>("yaml");
    QTest::addColumn<QString>("image");
    QTest::newRow("a colon and a blank") << "a: b.yaml" << "a: b.pgm";
    QTest::newRow("a hash first") << "#x.yaml" << "#x.pgm";
    QTest::newRow("quotes and a backslash") << "q\"u\\o.yaml" << "q\"u\\o.pgm";
    QTest::newRow("a tab") << "t\tab.yaml" << "t\tab.pgm";
    QTest::newRow("braces and a dash") << "{x} - [y].yaml" << "{x} - [y].pgm";
}

// The image name stands inside the YAML file and must come back as the real name of the file on
// disk. A separate parser reads it, so a mistake in quoting cannot cancel itself out.
void TestCli::occupancyMapsOfAnyName()
{
    QFETCH(QString, yaml);
    QFETCH(QString, image);
    QTemporaryDir dir;
    writeAll(dir.filePath(QStringLiteral("map.bin")), record(1, 400, 600, 40) + record(101, 100, 150, 4));
    const Run run = terkep({ "render", "map.bin", yaml }, {}, dir.path());
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.status, 0);
    QVERIFY(QFile::exists(dir.filePath(image)));
    // As a map server reads it: a YAML parser's own reading of the file.
    QProcess parser;
    parser.setWorkingDirectory(dir.path());
    // The script needs Python's yaml module. It prints the image name and the first e-cube's name
    // with a bar between them; the bar is in none of the names of the table, so the two cannot run
    // together.
    parser.start(QStringLiteral("python3"),
                 { QStringLiteral("-c"),
                   QStringLiteral("import sys, yaml; d = yaml.safe_load(open(sys.argv[1], encoding='utf-8')); "
                                  "sys.stdout.buffer.write((d['image'] + '|' + d['e_cubes'][0]['name']).encode())"),
                   yaml });
    QVERIFY(parser.waitForFinished());
    QVERIFY2(parser.exitCode() == 0, parser.readAllStandardError().constData());
    QCOMPARE(QString::fromUtf8(parser.readAllStandardOutput()), image + QStringLiteral("|e-kocka 1"));
}

// Each row breaks one step of the save and states which of the two files is new afterwards.
// Together they fix the order: both files are written and synced, then the image is renamed, then
// the YAML, and the folder is synced last.
void TestCli::occupancyMapIsOnePair_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("newImage");
    QTest::addColumn<bool>("newYaml");
    QTest::addColumn<QString>("message");
    QTest::newRow("the image's sync") << "fdatasync:1" << false << false << "terkep: track.pgm: I/O error 5 (Input/output error)\n";
    // The second file fails before either has been renamed, so the image is still the old one too.
    QTest::newRow("the YAML's sync") << "fdatasync:2" << false << false << "terkep: track.yaml: I/O error 5 (Input/output error)\n";
    QTest::newRow("the image's rename") << "rename:1" << false << false << "terkep: track.pgm: I/O error 5 (Input/output error)\n";
    // The one step at which the pair can come apart: the image is already in place. The message
    // has to say so, as a user would otherwise trust the old YAML with a new image.
    QTest::newRow("the YAML's rename") << "rename:2" << true << false
                                       << "terkep: track.yaml: I/O error 5 (Input/output error), so it is as it was, "
                                          "but track.pgm already holds the new map\n";
    // Both in place, the folder not yet written out: said once, both new.
    QTest::newRow("the folder's sync") << "fsync:1" << true << true
                                       << "terkep: track.pgm: Saved, but the folder could not be synced: I/O error 5 "
                                          "(Input/output error). A power cut may still undo the save.\n";
}

// Renders an old map without a fault, then a new one over it with the fault, and compares both
// files with their old bytes. The status is 1 in all rows, also where both files are new, since
// the save was not confirmed.
void TestCli::occupancyMapIsOnePair()
{
    QFETCH(QString, fault);
    QFETCH(bool, newImage);
    QFETCH(bool, newYaml);
    QFETCH(QString, message);
    QTemporaryDir dir;
    writeAll(dir.filePath(QStringLiteral("old.bin")), record(1, 100, 100, 40));
    // Runs without a fault and must succeed, or there would be no old pair to keep.
    QCOMPARE(terkep({ "render", "old.bin", "track.yaml" }, {}, dir.path()).status, 0);
    const QByteArray oldImage = readAll(dir.filePath(QStringLiteral("track.pgm")));
    const QByteArray oldYaml = readAll(dir.filePath(QStringLiteral("track.yaml")));
    // The new map moves the rock, which changes the image, and adds an e-cube, which changes the
    // YAML. With rocks alone the YAML would be the same for both maps, and newYaml could not be
    // told.
    writeAll(dir.filePath(QStringLiteral("new.bin")), record(1, 600, 600, 40) + record(101, 300, 300, 4));
    const Run run = terkep({ "render", "new.bin", "track.yaml" }, {}, dir.path(), {}, fault);
    QCOMPARE(QString::fromUtf8(run.err), message);
    QCOMPARE(run.status, 1);
    // Compares "has changed" with the expected flag, so a file that changed when it should not and
    // one that stayed when it should change both fail.
    QCOMPARE(readAll(dir.filePath(QStringLiteral("track.pgm"))) != oldImage, newImage);
    QCOMPARE(readAll(dir.filePath(QStringLiteral("track.yaml"))) != oldYaml, newYaml);
    // No temporary file is left beside them.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{ "new.bin", "old.bin", "track.pgm", "track.yaml" }));
}

// The three commands whose output is binary, each with "-" as the output.
void TestCli::noBinaryToATerminal_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("err");
    QTest::newRow("render") << "render known.bin -" << QByteArray("terkep: will not write a picture to a terminal");
    QTest::newRow("sheet") << "sheet known.bin -" << QByteArray("terkep: will not write a PDF to a terminal");
    QTest::newRow("import") << "import track.csv -" << QByteArray("terkep: will not write a map file to a terminal");
}

// With a terminal as standard output the program must refuse with status 2. Elsewhere in these
// tests standard output is a pipe, where the same commands do write.
void TestCli::noBinaryToATerminal()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, err);
    if (QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty())
        QSKIP("needs script(1) for a terminal");
    QTemporaryDir dir;
    // Copies are used because script writes its typescript file into the working folder, which
    // should not be the fixtures.
    for (const char *name : { "known.bin", "track.csv" })
        QVERIFY(QFile::copy(QStringLiteral(TERKEP_FIXTURES "/") + QLatin1String(name), dir.filePath(QLatin1String(name))));
    // script gives the program a terminal of its own and copies what it shows;
    // it starts the command with $SHELL, which for a system account is nologin.
    const Run run = shell(QStringLiteral("SHELL=/bin/sh script -qec \"$T %1\" typescript; echo \"status $?\"").arg(command), dir.path());
    // A terminal carries both outputs, so the error message arrives in out and not in err. It must
    // come first, with no picture bytes before it.
    QVERIFY2(run.out.startsWith(err), run.out.constData());
    // script is called with -e, which passes on the status of the command it ran, and the echo
    // prints it.
    QVERIFY2(run.out.endsWith("status 2\n"), run.out.constData());
}

// The track is 800 cm wide, so 1:50 makes it 16 cm, which A3 takes, and 1:40 makes it 20 cm, too
// much for A4 with its 21 cm once there are margins. A ratio of 33 is refused for not being round.
void TestCli::sheet_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("paper"); // as pdfinfo names it; empty: no PDF
    QTest::addColumn<int>("status");
    QTest::newRow("A4 by default") << QStringList{} << "(A4)" << 0;
    QTest::newRow("A3") << QStringList{ "--paper", "a3" } << "(A3)" << 0;
    QTest::newRow("A4 named") << QStringList{ "-p", "A4" } << "(A4)" << 0;
    // The map has objects off the track: named, and still drawn.
    QTest::newRow("strict") << QStringList{ "--strict" } << "(A4)" << 1;
    QTest::newRow("A3 at 1:50") << QStringList{ "-p", "a3", "--scale-ratio", "50" } << "(A3)" << 0;
    QTest::newRow("A4 at 1:40 does not fit") << QStringList{ "--scale-ratio", "40" } << "" << 2;
    QTest::newRow("no round scale") << QStringList{ "--scale-ratio", "33" } << "" << 2;
}

// Makes a sheet of a full map and reads the PDF back with the poppler tools, so the paper and the
// words are judged as another program sees them. For refused options it checks the message and
// that no file was made, and ends there.
void TestCli::sheet()
{
    QFETCH(QStringList, options);
    QFETCH(QString, paper);
    QFETCH(int, status);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("needs pdfinfo and pdftotext (scripts/setup test installs poppler-utils)");
    QTemporaryDir dir;
    writeAll(dir.filePath(QStringLiteral("map.bin")), fullMap());
    // The options come after the arguments here, which the program accepts as well.
    const Run run = terkep(QStringList{ "sheet", "map.bin", "track.pdf" } + options, {}, dir.path());
    QCOMPARE(run.status, status);
    const QString pdf = dir.filePath(QStringLiteral("track.pdf"));
    if (paper.isEmpty()) {
        QVERIFY2(run.err.startsWith("terkep: the "), run.err.constData());
        QVERIFY(!QFile::exists(pdf));
        return;
    }
    // Each object off the track, as check names it.
    const QList<QByteArray> warnings = run.err.trimmed().split('\n');
    // The full map has 22 objects with their centre off the track, the first of them record 23.
    // Warnings go to the error output, one a line, whether --strict is given or not.
    QCOMPARE(warnings.size(), 22);
    QCOMPARE(warnings[0], QByteArray("terkep: map.bin: warning: record 23 (szikla 23): its centre (814, 403) lies off "
                                     "the 800 x 800 track"));
    QVERIFY(readAll(pdf).startsWith("%PDF-"));

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), { pdf });
    QVERIFY(info.waitForFinished());
    QCOMPARE(info.exitCode(), 0);
    const QString about = QString::fromUtf8(info.readAllStandardOutput());
    // The dot does not match a line break, so the paper must be named on the same line as "Page
    // size". The name is escaped because of its brackets.
    QVERIFY2(about.contains(QRegularExpression(QStringLiteral("Page size: .*") + QRegularExpression::escape(paper))),
             qPrintable(about));

    // Every object by name, with its numbers, and the grid's labels: as text a reader finds.
    QProcess text;
    // -layout keeps the cells of a table row together on one line, which the search for name and
    // numbers below depends on; "-" sends the text to standard output.
    text.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    QVERIFY(text.waitForFinished());
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    MemoryTable table;
    // Fills a table in this process from the same full map, so the expected names and cells come
    // from the table's own reading of it.
    mapfile::fillTable(table, fullMapRecords());
    table.forEachEntry([&](int row, const QString &name) {
        // Looks for the name and its three numbers with blanks between them, such as "szikla 23",
        // 814, 403 and the diameter. The word boundary at the end keeps a diameter of 4 from
        // matching the start of 40.
        const QRegularExpression line(QStringLiteral("%1 +%2 +%3 +%4\\b")
                                              .arg(QRegularExpression::escape(name), table.cell(ObjectTable::X, row),
                                                   table.cell(ObjectTable::Y, row), table.cell(ObjectTable::R, row)));
        QVERIFY2(words.contains(line), qPrintable(name));
    });
    // The metre lines, labelled in centimetres.
    for (int metre = 0; metre <= 8; ++metre)
        QVERIFY2(words.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(metre * 100))), qPrintable(QString::number(metre)));
    for (const char *header : { "Objektum", "X (cm)", "Y (cm)", "R (cm)" })
        QVERIFY2(words.contains(QLatin1String(header)), header);
}

// The scripts build the names with printf, as a QString could not carry such bytes to the shell.
// Status 2 stands for a refusal of the argument, and 0 for a name that is unusual but valid UTF-8.
void TestCli::namesAreBytes_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("status");
    // \376 and \377 are bytes no UTF-8 text holds; their lossy reading is U+FFFD, "\357\277\275".
    QTest::newRow("import to a name of odd bytes") << R"sh($T import track.csv "$(printf '\376.bin')")sh" << 2;
    QTest::newRow("show a name of odd bytes") << R"sh($T show "$(printf '\377.bin')")sh" << 2;
    QTest::newRow("render to a name of odd bytes") << R"sh($T render known.bin "$(printf '\376.png')")sh" << 2;
    QTest::newRow("a U+FFFD name itself is fine") << R"sh($T show "$(printf '\357\277\275.bin')")sh" << 0;
}

// A name that is not valid UTF-8 must be refused before any file is touched. The folder is set up
// so that a wrong guess shows: a file waits under the name that a lossy reading would give, and
// its content and the list of files must be the same afterwards.
void TestCli::namesAreBytes()
{
    QFETCH(QString, script);
    QFETCH(int, status);
    QTemporaryDir dir;
    for (const char *name : { "track.csv", "known.bin" })
        QVERIFY(QFile::copy(QStringLiteral(TERKEP_FIXTURES "/") + QLatin1String(name), dir.filePath(QLatin1String(name))));
    // An unrelated file under the name a lossy reading would give, and the
    // files of odd names that exist.
    const QByteArray lossy = QFile::encodeName(dir.path()) + "/\357\277\275.bin";
    // Holds a known map, so that the last row, which names this file rightly, can expect
    // knownText.
    QVERIFY(QFile::copy(dir.filePath(QStringLiteral("known.bin")), QFile::decodeName(lossy)));
    const QByteArray odd = QFile::encodeName(dir.path()) + "/\377.bin";
    // The system call takes the raw bytes, which QFile could not. With this file in place, the
    // refusal of "\377.bin" is about its name and not about a file that does not exist.
    QCOMPARE(::link(QFile::encodeName(dir.filePath(QStringLiteral("known.bin"))).constData(), odd.constData()), 0);
    // Taken after all the files are set up, so the comparison below shows just what the program
    // did.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);

    const Run run = shell(script, dir.path());
    QCOMPARE(run.status, status);
    if (status == 2)
        QVERIFY2(run.err.contains("is not valid UTF-8, so it cannot be passed on unchanged"), run.err.constData());
    else
        QCOMPARE(run.out, knownText);
    // No file was made, and none replaced.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
    // An import that wrote to the lossy name would leave the list of files the same but not this
    // content.
    QCOMPARE(readAll(QFile::decodeName(lossy)), knownBytes);
    // Qt cannot name it to remove it.
    QCOMPARE(::unlink(odd.constData()), 0);
}

// The inputs are made by shell commands in the temporary folder and not kept as fixtures. Each
// message is the start of the line, without the leading "terkep: ".
void TestCli::oversizedInputsUnderAMemoryLimit_data()
{
    QTest::addColumn<QString>("make"); // a shell command that makes big, the input
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    QTest::newRow("a CSV of 16 MB") << "yes 'szikla 1,1,1,1' | head -c 16000000 > big" << "import -f csv big out.bin"
                                    << "big: larger than a table of 198 objects can be";
    // Each line is an empty object and a comma, so the text is no valid JSON list; the size must
    // be noticed before the parser complains.
    QTest::newRow("a JSON of 16 MB") << "yes '{},' | head -c 16000000 > big" << "import -f json big out.bin"
                                     << "big: larger than a table of 198 objects can be";
    // Through a redirect the program has no file name to ask about, so the limit must hold while
    // reading, and the message speaks of standard input.
    QTest::newRow("a CSV of 16 MB piped") << "yes 'szikla 1,1,1,1' | head -c 16000000 > big"
                                          << "import -f csv - out.bin < big"
                                          << "standard input: larger than a table of 198 objects can be";
    // truncate makes the file without writing its content, so the row is quick. More than 198 * 8
    // = 1584 bytes is already too much, so there is no need to read the rest.
    QTest::newRow("a map file of 1 GB") << "truncate -s 1G big" << "show big"
                                        << "big: The map file holds more than 198 records";
    // Its stated size is 0; read to its end, it is no map file.
    QTest::newRow("a pseudo-file of size 0") << "true" << "show /proc/self/status"
                                             << "/proc/self/status: Record 1 of the map file has t =";
}

// Makes the input, then runs the command with its address space limited. The program must end with
// its own message and status 1 and not for want of memory, and an import must not have made its
// output.
void TestCli::oversizedInputsUnderAMemoryLimit()
{
    QFETCH(QString, make);
    QFETCH(QString, command);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // Made by a separate shell without the limit, so that the limit applies to the program alone.
    QCOMPARE(shell(make, dir.path()).status, 0);
    // Far less than reading the input whole and working on it would take.
    const Run run = shell(QStringLiteral("ulimit -v 400000; exec $T ") + command, dir.path());
    QVERIFY2(run.err.startsWith("terkep: " + message.toUtf8()), run.err.constData());
    QCOMPARE(run.status, 1);
    // Holds for the show rows as well, which name no output.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out.bin"))));
}

// A full table piped in by a writer that pauses after 125 objects is read to
// its end, every object listed.
void TestCli::aSlowPipeIsReadWhole()
{
    // All 198 objects, rock and e-cube in turn: rock n is n and e-cube n is 100 + n in the file.
    QByteArray full;
    for (int n = 1; n <= 99; ++n)
        full += record(quint16(n), 10, 10, 10) + record(quint16(100 + n), 20, 20, 4);
    // The pause comes after 1000 of the 1584 bytes, between two records. A reader that took the
    // first short read for the end would have 125 whole objects and no reason to complain, so the
    // count of lines below has to tell.
    const Run run = terkep({ "show", "--format", "csv", "-" }, full, TERKEP_FIXTURES, {}, {}, 125 * 8);
    QCOMPARE(run.status, 0);
    // One line for the header and one for each of the 198 objects.
    QCOMPARE(run.out.count('\n'), 1 + 198);
    QVERIFY(run.out.endsWith("e-kocka 99,20,20,4\n"));
}

// Makes main() with an application object, which renderIsTheEditorsPicture() needs for its font,
// palette and drawing. The class is declared in a .cpp file, so the code that moc generates for
// its slots has to be included below it.
QTEST_MAIN(TestCli)
#include "tst_cli.moc"
