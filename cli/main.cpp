// terkep: the map file outside the editor, with the editor's own rules.
#include "cli/commands.h"
#include "cli/plumbing.h"
#include "table/failure.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <memory>

using namespace commands;

namespace {

void printError(const QString &message)
{
    printMessage(message);
}

// Edits that turn one name into the other: within two, a command was meant.
int distance(const QString &a, const QString &b)
{
    QVector<int> row(b.size() + 1);
    for (int j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (int i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            row[j] = std::min({ row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1) });
            diagonal = above;
        }
    }
    return row[b.size()];
}

QString commandsHelp()
{
    QString text = QStringLiteral("Commands:\n");
    const auto line = [&](const char *name, const char *summary) {
        text += QStringLiteral("  %1 %2\n").arg(QLatin1String(name), -8).arg(QLatin1String(summary));
    };
    for (const Command &command : all())
        line(command.name, command.summary);
    line("help", "the help of a command");
    return text + QStringLiteral("\nRun terkep COMMAND --help, or terkep help COMMAND, for a command's options.");
}

int run(QStringList arguments)
{
    // terkep help [COMMAND] is terkep [COMMAND] --help.
    if (arguments.size() >= 2 && arguments[1] == QLatin1String("help")) {
        if (arguments.size() > 3)
            throw UsageError{ QStringLiteral("help takes one command at most") };
        arguments = arguments.mid(0, 1) + arguments.mid(2) + QStringList{ QStringLiteral("--help") };
    }
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Reads, checks, draws and writes the track's map file.\n\n")
                                     + commandsHelp());
    QStringList names;
    for (const Command &command : all())
        names << QLatin1String(command.name);
    parser.addPositionalArgument(QStringLiteral("command"), names.join(QStringLiteral(", ")) + QLatin1Char('.'),
                                 QStringLiteral("COMMAND [options] ARGS"));
    commands::addHelpOption(parser);
    parser.addVersionOption();
    // Options after the command are the command's: they are read once it is known.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    if (!parser.parse(arguments))
        throw UsageError{ ownStyle(parser.errorText()) };
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        if (parser.isSet(QStringLiteral("version")))
            parser.showVersion();
        if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all")))
            showHelp(parser);
        // No command: the commands, as a shell user expects of a bare command.
        const QByteArray usage = (QStringLiteral("Usage: terkep COMMAND [options] ARGS\n\n") + commandsHelp()
                                  + QLatin1Char('\n'))
                                         .toUtf8();
        std::fwrite(usage.constData(), 1, size_t(usage.size()), stderr);
        return Usage;
    }

    const QString command = positional.first();
    const Command *found = find(command);
    if (!found) {
        QString nearest;
        int best = 3;
        QStringList known = { QStringLiteral("help") };
        for (const Command &each : all())
            known << QLatin1String(each.name);
        for (const QString &name : known) {
            const int d = distance(command, name);
            if (d < best) {
                best = d;
                nearest = name;
            }
        }
        throw UsageError{ nearest.isEmpty() ? QStringLiteral("unknown command '%1'").arg(command)
                                            : QStringLiteral("unknown command '%1'; did you mean '%2'?").arg(command, nearest) };
    }
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    parser.clearPositionalArguments();
    parser.setApplicationDescription(QString());
    parser.addPositionalArgument(command, QStringLiteral("The command."), command + QStringLiteral(" [options]"));
    return found->run(parser, arguments);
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
    // Started with standard input, output or error closed, the first file
    // opened would take its number, and output meant for the terminal
    // would go into it.
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        if (::open("/dev/null", O_RDWR) != fd)
            return Refused;
        if (fd == STDOUT_FILENO)
            standardOutputWasClosed();
    }
    qInstallMessageHandler(qtMessage);
    // Only drawing needs the fonts, and so a platform: always the offscreen
    // one, whatever display the environment names, as no command shows anything.
    const Command *command = argc > 1 ? find(QString::fromLocal8Bit(argv[1])) : nullptr;
    const bool drawing = command && command->draws;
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
        return run(arguments);
    } catch (const UsageError &error) {
        printError(error.message);
        printError(QStringLiteral("run terkep --help for how to use it"));
        return Usage;
    } catch (const Failure &failure) {
        printError(failure.message());
        return Refused;
    }
}
