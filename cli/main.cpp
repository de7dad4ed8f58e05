// terkep: the map file outside the editor, with the editor's own rules.
#include "cli/commands.h"
#include "table/failure.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

using namespace commands;

namespace {

void printError(const QString &message)
{
    const QByteArray line = QStringLiteral("terkep: %1\n").arg(message).toUtf8();
    fwrite(line.constData(), 1, size_t(line.size()), stderr);
}

const char *commandsHelp = "Commands:\n"
                           "  show     the objects of a map file as a table (text, csv or json)\n"
                           "  check    the editor's checks of a map file, and warnings\n"
                           "  render   the map picture of a map file\n"
                           "  import   a map file from a CSV or JSON table\n"
                           "\n"
                           "Run terkep COMMAND --help for a command's options.";

int run()
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Reads, checks, draws and writes the track's map file.\n\n")
                                     + QLatin1String(commandsHelp));
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("show, check, render or import."),
                                 QStringLiteral("COMMAND [options] ARGS"));
    parser.addHelpOption();
    parser.addVersionOption();
    // Options after the command are the command's: they are read once it is known.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    if (!parser.parse(QCoreApplication::arguments()))
        throw UsageError{ parser.errorText() };
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    const QStringList arguments = parser.positionalArguments();
    if (parser.isSet(QStringLiteral("help")) && arguments.isEmpty())
        parser.showHelp(Done);
    if (arguments.isEmpty())
        throw UsageError{ QStringLiteral("no command given") };

    const QString command = arguments.first();
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    parser.clearPositionalArguments();
    parser.setApplicationDescription(QString());
    parser.addPositionalArgument(command, QStringLiteral("The command."), command + QStringLiteral(" [options]"));
    if (command == QLatin1String("show"))
        return show(parser);
    if (command == QLatin1String("check"))
        return check(parser);
    if (command == QLatin1String("render"))
        return render(parser);
    if (command == QLatin1String("import"))
        return import(parser);
    throw UsageError{ QStringLiteral("unknown command '%1'").arg(command) };
}

// Qt's own messages go to standard error as usual, but for one: without a
// login session the offscreen platform says on every run that it has no
// runtime folder, which it never needs here.
void qtMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    printError(message);
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(qtMessage);
    // Only drawing needs the fonts, and so a platform: without a display the
    // offscreen one, unless the caller chose another.
    const bool drawing = argc > 1 && qstrcmp(argv[1], "render") == 0;
    if (drawing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application(drawing ? new QGuiApplication(argc, argv)
                                                          : new QCoreApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("terkep"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TERKEP_VERSION));
    try {
        // Every argument may be a file name, and a name reaches the system as
        // the bytes it was given or not at all.
        const QStringList arguments = QCoreApplication::arguments();
        for (int i = 1; i < argc && i < arguments.size(); ++i)
            if (QFile::encodeName(arguments[i]) != QByteArray(argv[i]))
                throw UsageError{ QStringLiteral("the argument '%1' is not valid UTF-8, so it cannot be passed on "
                                                 "unchanged as a file name")
                                          .arg(arguments[i]) };
        return run();
    } catch (const UsageError &error) {
        printError(error.message);
        printError(QStringLiteral("run terkep --help for how to use it"));
        return Usage;
    } catch (const Failure &failure) {
        printError(failure.message());
        return Refused;
    }
}
