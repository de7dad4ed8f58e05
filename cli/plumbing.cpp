/*
 * Carries the commands' input and output, the reading of their options and their messages. Trouble
 * is thrown rather than printed: UsageError for a wrong command line, Failure for a file or
 * stream, and main prints it and picks the exit code. Work on a file runs inside aboutFile, which
 * puts the file's name before the failure. The help is the exception, as it ends the process
 * itself. The one shared state is whether standard output was closed at the start, which main must
 * report before a command writes.
 */
#include "cli/plumbing.h"

#include "table/escapes.h"
#include "table/fileio.h"
#include "table/mapformat.h"
#include "table/objecttable.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace commands {

namespace {

// By the time a command runs, main has put /dev/null in the place of a closed standard output, so
// this flag is the only trace left of it.
bool outputClosed = false;

} // namespace

QString shown(const QString &path, const char *stream)
{
    return path == QLatin1String("-") ? QLatin1String(stream) : path;
}

QString escaped(const QString &text)
{
    return escapeControls(text, { { QLatin1Char('\n'), "\\n" }, { QLatin1Char('\t'), "\\t" } });
}

// The limit is checked after each piece, so the result can exceed it by up to 65536 bytes. Callers
// tell an input that is too long by its size being above the limit; the rest of it stays unread.
QByteArray readStandardInput(qint64 limit)
{
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = fileio::SystemCalls::system().read(STDIN_FILENO, buffer, sizeof buffer);
        // A signal came before any data did: nothing is lost, and the read is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw Failure(fileio::errorMessage(errno));
        if (n == 0)
            return bytes;
        bytes.append(buffer, n);
        if (bytes.size() > limit)
            return bytes;
    }
}

QByteArray load(const QString &path, ObjectTable &table)
{
    return aboutFile(shown(path), [&] {
        const QByteArray bytes = path == QLatin1String("-") ? readStandardInput(mapFormat().readLimit())
                                                            : mapFormat().read(path, fileio::SystemCalls::system());
        mapFormat().decode(bytes, table);
        return bytes;
    });
}

// A folder that is not there is told in the system's words.
void requireFolder(const QString &path)
{
    // For a bare name such as map.bin the path is ".", so the current folder is the one looked up.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).path());
    struct stat status;
    if (fileio::SystemCalls::system().stat(folder.constData(), &status) != 0)
        throw Failure(QStringLiteral("its folder %1: %2")
                              .arg(QFileInfo(path).path(), QString::fromLocal8Bit(std::strerror(errno))));
}

void writeOutput(const QString &path, const QByteArray &bytes)
{
    aboutFile(shown(path, "standard output"), [&] {
        // Writing would succeed into /dev/null and the output would vanish unnoticed, so the error
        // of a closed descriptor is given instead.
        if (path == QLatin1String("-") && outputClosed)
            throw Failure(QString::fromLocal8Bit(std::strerror(EBADF)));
        if (path == QLatin1String("-")) {
            fileio::writeAll(STDOUT_FILENO, bytes, fileio::SystemCalls::system());
            return;
        }
        // Checked first, so that a missing folder is named itself rather than showing up as a
        // failure to write the file.
        requireFolder(path);
        fileio::AtomicFile(path, fileio::SystemCalls::system()).write(bytes);
    });
}

void writeOutputs(const QVector<std::pair<QString, QByteArray>> &outputs)
{
    // Every file is prepared before the first commit, and all are held until the end. An exception
    // while preparing leaves this function with nothing renamed.
    std::vector<std::unique_ptr<fileio::AtomicFile>> files;
    for (const auto &[path, bytes] : outputs) {
        aboutFile(shown(path), [&] {
            requireFolder(path);
            files.push_back(std::make_unique<fileio::AtomicFile>(path, fileio::SystemCalls::system()));
            files.back()->prepare(bytes);
        });
    }
    QStringList replaced;
    std::optional<QString> unsynced;
    for (size_t i = 0; i < files.size(); ++i) {
        // Each output added exactly one file above, or threw, so both lists share their indexes.
        const QString name = shown(outputs[int(i)].first);
        try {
            files[i]->commit();
        } catch (const fileio::UnsyncedSave &failure) {
            // In place: the others follow it, and this is told at the end.
            if (!unsynced)
                unsynced = name + QStringLiteral(": ") + failure.detail();
        } catch (const Failure &failure) {
            // Nothing has been renamed yet, so the plain reason is enough. Later the message must
            // also say what has changed: if map.yaml fails after map.png, it names map.png as
            // already holding the new map.
            if (replaced.isEmpty())
                throw Failure(name + QStringLiteral(": ") + failure.detail());
            throw Failure(QStringLiteral("%1: %2, so it is as it was, but %3 already holds the new map")
                                  .arg(name, failure.detail(), replaced.join(QStringLiteral(" and "))));
        }
        // Reached after an UnsyncedSave too, since that file has been replaced all the same.
        replaced << name;
    }
    // The command still fails, with the first such file named, although every file is in place.
    if (unsynced)
        throw Failure(*unsynced);
}

void refuseTerminal(const QString &path, const char *what)
{
    if (path == QLatin1String("-") && ::isatty(STDOUT_FILENO))
        throw UsageError{ QStringLiteral("will not write %1 to a terminal: redirect standard output or name a file")
                                  .arg(QLatin1String(what)) };
}

formats::Format tableFormat(const QString &name, const QStringList &allowed)
{
    static const QHash<QString, formats::Format> byName = {
        { QStringLiteral("text"), formats::Format::Text },   { QStringLiteral("csv"), formats::Format::Csv },
        { QStringLiteral("tsv"), formats::Format::Tsv },     { QStringLiteral("json"), formats::Format::Json },
        { QStringLiteral("jsonl"), formats::Format::JsonLines },
    };
    if (!allowed.contains(name))
        throw UsageError{ QStringLiteral("unknown format '%1' (%2)").arg(name, allowed.join(QStringLiteral(", "))) };
    // A name missing from the hash would quietly give a default Format, so whatever a caller
    // allows must be among its keys.
    return byName.value(name);
}

QStringList parseCommand(QCommandLineParser &parser, const QStringList &commandLine, const QStringList &called,
                         bool many)
{
    // Parse only reports an error, where Qt's process would print it and exit; thrown, it gets the
    // program's own style and exit code.
    if (!parser.parse(commandLine))
        throw UsageError{ ownStyle(parser.errorText()) };
    // Comes before the arguments are counted, so that import --help works without any. Neither
    // showHelp nor showVersion returns.
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all")))
        showHelp(parser);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    const QStringList given = parser.positionalArguments();
    // The first positional argument is the command's own name, which the caller's list does not
    // include.
    const QStringList arguments = given.mid(1);
    // The count given is also the index of the first one missing: for "import a.csv", one argument
    // is there and called[1], the map file to write, is reported.
    if (arguments.size() < called.size())
        throw UsageError{ QStringLiteral("missing %1 after '%2'")
                                  .arg(called[arguments.size()], given.join(QLatin1Char(' '))) };
    if (arguments.size() > called.size() && !many)
        throw UsageError{ QStringLiteral("too many arguments: '%1' after %2")
                                  .arg(arguments[called.size()], called.join(QStringLiteral(" and "))) };
    return arguments;
}

QChar csvDelimiter(const QString &name)
{
    // A null character stands for no choice, which leaves the separator to the table's header.
    if (name.isEmpty())
        return {};
    if (name == QLatin1String(",") || name == QLatin1String(";") || name == QLatin1String("|"))
        return name[0];
    if (name == QLatin1String("tab") || name == QLatin1String("\t") || name == QLatin1String("\\t"))
        return QLatin1Char('\t');
    throw UsageError{ QStringLiteral("the delimiter must be ',', ';', '|' or 'tab', not '%1'").arg(name) };
}

void refuseDelimiter(const QCommandLineParser &parser, const QCommandLineOption &delimiter, formats::Format format,
                     const QString &name)
{
    if (parser.isSet(delimiter) && format != formats::Format::Csv)
        throw UsageError{ QStringLiteral("--delimiter is for csv, not for %1").arg(name) };
}

QCommandLineOption delimiterOption(const QString &what)
{
    return QCommandLineOption({ QStringLiteral("d"), QStringLiteral("delimiter") }, what, QStringLiteral("char"));
}

void addHelpOption(QCommandLineParser &parser)
{
    parser.addOption({ { QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("Displays this help.") });
    QCommandLineOption all(QStringLiteral("help-all"));
    // Set before the option is added, because the parser keeps a copy. The option must exist even
    // though it is hidden, as the parser is asked about it by name.
    all.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(all);
}

bool helpAsked(const QStringList &arguments)
{
    return arguments.contains(QLatin1String("-h")) || arguments.contains(QLatin1String("--help"))
            || arguments.contains(QLatin1String("--help-all"));
}

QString mapFileArgument()
{
    return QStringLiteral("The map file, or - for standard input.");
}

QString plural(int n, const char *one, const char *many)
{
    // Only 1 takes the singular; 0 takes the plural.
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

QString ownStyle(QString message)
{
    // Makes "Unknown option 'x'." into "unknown option 'x'", to follow the program's name in a
    // message. A lone full stop becomes empty here, hence the check before the first letter is
    // touched.
    if (message.endsWith(QLatin1Char('.')))
        message.chop(1);
    if (!message.isEmpty())
        message[0] = message[0].toLower();
    return message;
}

void standardOutputWasClosed()
{
    outputClosed = true;
}

void printMessage(const QString &message)
{
    // Only the message is escaped; the newline that ends the line is added outside it, so each
    // message takes a single line.
    const QByteArray line = QStringLiteral("terkep: %1\n").arg(escaped(message)).toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
}

void showHelp(const QCommandLineParser &parser)
{
    // Qt names the program by the path it was started as; the help names it as it is typed.
    QString text = parser.helpText();
    const QString started = QCoreApplication::arguments().value(0);
    const qsizetype at = text.indexOf(started);
    // Replaces the path only within the first line, the usage, so "Usage: /opt/bin/terkep import"
    // becomes "Usage: terkep import" and a later match stays. An empty name would be found at
    // position 0 and put the program's name there, so it is excluded.
    if (!started.isEmpty() && at >= 0 && at < text.indexOf(QLatin1Char('\n')))
        text.replace(at, started.size(), QStringLiteral("terkep"));
    const QByteArray bytes = text.toUtf8();
    try {
        fileio::writeAll(STDOUT_FILENO, bytes, fileio::SystemCalls::system());
    } catch (const Failure &failure) {
        // Printed here because the process ends at once and the failure never reaches main's
        // handlers.
        std::fprintf(stderr, "terkep: standard output: %s\n", failure.what());
        std::exit(Refused);
    }
    std::exit(Done);
}

} // namespace commands
