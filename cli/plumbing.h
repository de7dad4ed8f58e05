#pragma once

#include "cli/commands.h"
#include "cli/formats.h"
#include "table/failure.h"

#include <QByteArray>
#include <QCommandLineOption>
#include <QString>
#include <QStringList>
#include <QVector>
#include <utility>

class ObjectTable;

// What the commands share: their input and output, their messages and the
// reading of their command lines.
namespace commands {

// -h and --help; Qt's own --help-all, which would list the options of Qt's
// that terkep never reads, is still taken, but not offered.
void addHelpOption(QCommandLineParser &parser);

// What a name stands for in messages: the file, or standard input or output.
QString shown(const QString &path, const char *stream = "standard input");

// A message as the program writes them: after its name, with control
// characters shown as escapes, so that a name cannot garble a terminal.
QString escaped(const QString &text);

// Runs work on the file shown as name; a failure it throws is told once,
// after the name and, in a table's text, the line (and column) it concerns.
template<class Work>
auto aboutFile(const QString &name, Work &&work)
{
    try {
        return work();
    } catch (const formats::InputError &error) {
        const formats::Place place = error.place();
        QString where = name + QLatin1Char(':') + QString::number(place.line);
        if (place.column > 0)
            where += QLatin1Char(':') + QString::number(place.column);
        throw Failure(where + QStringLiteral(": ") + error.detail());
    } catch (const Failure &failure) {
        throw Failure(name + QStringLiteral(": ") + failure.detail(), failure.row());
    }
}

// Standard input, whole, up to a little more than limit: a map file or a table piped in.
QByteArray readStandardInput(qint64 limit);

// The table as the editor's holds it right after loading the map file (or
// standard input, for -); returns the file's bytes.
QByteArray load(const QString &path, ObjectTable &table);

// Writes bytes to the file at path as a whole, or to standard output for -.
void writeOutput(const QString &path, const QByteArray &bytes);

// Files that belong together, as the occupancy map's image and its YAML:
// each is written and synced first, then they are renamed back to back, so
// that a failure before the first rename leaves every one as it was, and one
// between the renames names the files already replaced.
void writeOutputs(const QVector<std::pair<QString, QByteArray>> &outputs);

// Bytes that are no text are not written to a terminal, where they would
// only garble it.
void refuseTerminal(const QString &path, const char *what);

formats::Format tableFormat(const QString &name, const QStringList &allowed);

// Reads the command's options once they are all added; --help and
// --help-all show the command's help, --version the version. Returns the
// command's arguments, one for each of what they are called in messages
// (the last may be given any number of times with many).
QStringList parseCommand(QCommandLineParser &parser, const QStringList &commandLine, const QStringList &called,
                         bool many = false);

// What separates the fields of a CSV table: the one named, or none to go by
// its header. A tab may be named tab, \t as a shell passes '\t', or itself.
QChar csvDelimiter(const QString &name);
// A delimiter given for a format that has none of its own to choose is a mistake.
void refuseDelimiter(const QCommandLineParser &parser, const QCommandLineOption &delimiter, formats::Format format,
                     const QString &name);
QCommandLineOption delimiterOption(const QString &what);

bool helpAsked(const QStringList &arguments);
QString mapFileArgument();
QString plural(int n, const char *one, const char *many);

} // namespace commands
