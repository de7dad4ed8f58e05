#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class QCommandLineParser;

// The commands of terkep. Each reads its own options and arguments from the
// command line (program name first) with the parser, which holds the
// top-level options, and returns the exit status.
// A wrong command line throws UsageError; a refused input throws Failure
// with the file it concerns named in front of the message.
namespace commands {

enum Exit { Done = 0, Refused = 1, Usage = 2 };

struct UsageError
{
    QString message;
};

// Writes a message to standard error after the program's name, control
// characters escaped.
void printMessage(const QString &message);

// Qt's parser messages in the program's style: "Unknown option 'x'." reads
// "unknown option 'x'".
QString ownStyle(QString message);

// Standard output was closed when the program started: what would go
// there fails as a write to a closed file does.
void standardOutputWasClosed();

// Prints the parser's help to standard output and ends the program.
[[noreturn]] void showHelp(const QCommandLineParser &parser);

// What render can write, by the names its suffixes and --format take.
QStringList pictureFormats();

int show(QCommandLineParser &parser, const QStringList &commandLine);
int check(QCommandLineParser &parser, const QStringList &commandLine);
int render(QCommandLineParser &parser, const QStringList &commandLine);
int import(QCommandLineParser &parser, const QStringList &commandLine);
int sheet(QCommandLineParser &parser, const QStringList &commandLine);

// A command: its name, what it does in the program's help, whether it draws
// (and so needs fonts and a platform), and the function that runs it.
struct Command
{
    const char *name;
    const char *summary;
    bool draws;
    int (*run)(QCommandLineParser &parser, const QStringList &commandLine);
};
// Every command, in the order the help lists them.
const std::vector<Command> &all();
// The command called name, or none.
const Command *find(const QString &name);

} // namespace commands
