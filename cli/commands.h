#pragma once

#include <QString>
#include <QStringList>

class QCommandLineParser;

// The commands of terkep. Each reads its own options and arguments from the
// parser, which holds the top-level ones, and returns the exit status.
// A wrong command line throws UsageError; a refused input throws Failure
// with the file it concerns named in front of the message.
namespace commands {

enum Exit { Done = 0, Refused = 1, Usage = 2 };

struct UsageError
{
    QString message;
};

// The arguments the commands read, program name first.
void setCommandLine(const QStringList &arguments);
QStringList commandLine();

// Prints the parser's help to standard output and ends the program.
[[noreturn]] void showHelp(const QCommandLineParser &parser);

// What render can write, by the names its suffixes and --format take.
QStringList pictureFormats();

int show(QCommandLineParser &parser);
int check(QCommandLineParser &parser);
int render(QCommandLineParser &parser);
int import(QCommandLineParser &parser);
int sheet(QCommandLineParser &parser);

} // namespace commands
