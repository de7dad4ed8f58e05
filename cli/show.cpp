/*
 * Prints a map file to standard output as a table in the chosen format. Format and delimiter are
 * settled before the file is loaded, so a mistake in either is reported first, and formats::write
 * builds the whole text in memory for a single write.
 */
#include "cli/plumbing.h"

#include "cli/formats.h"

#include <QCommandLineParser>

namespace commands {

int show(QCommandLineParser &parser, const QStringList &commandLine)
{
    const QCommandLineOption format({ QStringLiteral("f"), QStringLiteral("format") },
                                    QStringLiteral("Output format: text (an aligned table), csv, tsv (tab-separated, "
                                                   "for awk and cut), json or jsonl (one object a line)."),
                                    QStringLiteral("format"), QStringLiteral("text"));
    parser.addOption(format);
    const QCommandLineOption delimiter =
            delimiterOption(QStringLiteral("Between CSV fields: ',' (the default), ';', '|' or 'tab'."));
    parser.addOption(delimiter);
    parser.addPositionalArgument(QStringLiteral("FILE"), mapFileArgument());
    const QString path = parseCommand(parser, commandLine, { QStringLiteral("the map file") })[0];
    const auto chosen = tableFormat(parser.value(format), { "text", "csv", "tsv", "json", "jsonl" });
    refuseDelimiter(parser, delimiter, chosen, parser.value(format));
    const QChar between = csvDelimiter(parser.value(delimiter));
    MemoryTable table;
    load(path, table);
    // A null QChar means that no delimiter was chosen, and a comma takes its place. The formats
    // other than CSV ignore this argument.
    writeOutput(QStringLiteral("-"), formats::write(table, chosen, between.isNull() ? QLatin1Char(',') : between));
    return Done;
}

} // namespace commands
