/*
 * Feeds argument lists to parseEditorCommandLine and checks the action, file, flags and text of
 * the EditorCommand that comes back. QtTest calls initTestCase() first, then parse_data() to fill
 * the table, then parse() once for each row. A row gives only the action, the file and the start
 * of the text; the flags expected are worked out in parse() from the arguments themselves.
 */
#include "app/commandline.h"

#include <QCoreApplication>
#include <QTest>

// Lets the enum be a column of the test table, which stores and fetches its values by their
// meta-type.
Q_DECLARE_METATYPE(EditorCommand::Action)

// What the editor makes of its command line.
class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void parse_data();
    void parse();
};

void TestCommandLine::initTestCase()
{
    // The version rows expect exactly this name and version, as "terkepszerkeszto 1.0", so the two
    // must change together.
    QCoreApplication::setApplicationName(QStringLiteral("terkepszerkeszto"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
}

void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<EditorCommand::Action>("action");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text"); // what the text starts with

    const auto run = EditorCommand::Run;
    const auto usage = EditorCommand::Usage;
    QTest::newRow("nothing") << QStringList{} << run << "" << "";
    QTest::newRow("a file") << QStringList{ "map.bin" } << run << "map.bin" << "";
    QTest::newRow("a path with blanks") << QStringList{ "/srv/a pálya/map.bin" } << run << "/srv/a pálya/map.bin" << "";
    // After "--" nothing is an option any more, so "-v" is a file here, while alone it asks for
    // the version.
    QTest::newRow("a file named like an option") << QStringList{ "--", "-v" } << run << "-v" << "";
    // The values "offscreen" and "fusion" must go with their options: counted as files, they would
    // make three and end in Usage.
    QTest::newRow("Qt's options") << QStringList{ "-platform", "offscreen", "-reverse", "map.bin", "-style", "fusion" }
                                  << run << "map.bin" << "";
    QTest::newRow("--version") << QStringList{ "--version" } << EditorCommand::Version << "" << "terkepszerkeszto 1.0\n";
    QTest::newRow("-v") << QStringList{ "-v" } << EditorCommand::Version << "" << "terkepszerkeszto 1.0\n";
    QTest::newRow("--help") << QStringList{ "--help" } << EditorCommand::Help << "" << "Usage: ";
    QTest::newRow("--help-all") << QStringList{ "--help-all" } << EditorCommand::Help << "" << "Usage: ";
    QTest::newRow("--help with a file") << QStringList{ "map.bin", "--help" } << EditorCommand::Help << "" << "Usage: ";
    QTest::newRow("an unknown option") << QStringList{ "--bogus" } << usage << "" << "Unknown option 'bogus'";
    // Letters after a single dash are read as one long name, so the message names 'xyz' and not
    // 'x'.
    QTest::newRow("an option of letters") << QStringList{ "-xyz" } << usage << "" << "Unknown option 'xyz'";
    QTest::newRow("two files") << QStringList{ "a.bin", "b.bin" } << usage << ""
                               << "Only one map file can be opened, not 2.";
    QTest::newRow("a display") << QStringList{ "--view", "map.bin" } << run << "map.bin" << "";
    QTest::newRow("a display, full screen") << QStringList{ "--full-screen", "--view", "map.bin" } << run << "map.bin"
                                            << "";
    // With --ask-file a display may start without a map; --view alone, below, is refused.
    QTest::newRow("the desktop's display, no file") << QStringList{ "--view", "--full-screen", "--ask-file" } << run
                                                    << "" << "";
    QTest::newRow("the desktop's display, a file") << QStringList{ "--view", "--full-screen", "--ask-file", "map.bin" }
                                                   << run << "map.bin" << "";
    QTest::newRow("a display from a terminal, no file") << QStringList{ "--view" } << usage << ""
                                                        << "--view needs the map file";
    QTest::newRow("asking, no display") << QStringList{ "--ask-file" } << usage << "" << "--ask-file is for the display";
    // This refusal still hands back the file, unlike the one for two files, which leaves it empty.
    QTest::newRow("full screen, no display") << QStringList{ "--full-screen", "map.bin" } << usage << "map.bin"
                                             << "--full-screen is for the display";
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(EditorCommand::Action, action);
    QFETCH(QString, file);
    QFETCH(QString, text);
    // The program's name goes first, as in argv, so a row holds only what follows it.
    const EditorCommand command = parseEditorCommandLine(QStringList{ "terkepszerkeszto" } + arguments);
    QCOMPARE(command.action, action);
    QCOMPARE(command.file, file);
    QCOMPARE(command.view, arguments.contains(QStringLiteral("--view")));
    // Compared for Run alone: a refused line such as "--full-screen map.bin" leaves the flag
    // unchecked.
    if (action == EditorCommand::Run)
        QCOMPARE(command.fullScreen, arguments.contains(QStringLiteral("--full-screen")));
    if (action == EditorCommand::Run)
        QCOMPARE(command.askFile, arguments.contains(QStringLiteral("--ask-file")));
    // Every string starts with an empty one, so a row without text has to ask for emptiness
    // outright.
    QVERIFY2(text.isEmpty() ? command.text.isEmpty() : command.text.startsWith(text), qPrintable(command.text));
    // Qt's own options and --help-all are accepted, yet the help must not list them.
    if (action == EditorCommand::Help)
        QVERIFY(command.text.contains(QStringLiteral("[FILE]")) && !command.text.contains(QStringLiteral("-platform"))
                && !command.text.contains(QStringLiteral("--help-all")));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
