/*
 * Turns a table typed elsewhere (CSV, TSV, JSON or JSON lines) into the bytes of a map file. The
 * command line is settled first, so a wrong format, a misplaced delimiter or a terminal as output
 * is refused before any input is read. The input is then parsed into a table in memory and
 * encoded, and the output is touched only once that has succeeded. Errors leave as exceptions,
 * those of the input carrying its name and, where known, the line.
 */
#include "cli/plumbing.h"

#include "cli/formats.h"
#include "table/failure.h"
#include "table/fileio.h"
#include "table/mapformat.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <optional>
#include <unistd.h>

namespace commands {

int import(QCommandLineParser &parser, const QStringList &commandLine)
{
    const QCommandLineOption format({ QStringLiteral("f"), QStringLiteral("format") },
                                    QStringLiteral("Input format: csv, tsv, json or jsonl (by INPUT's suffix, or "
                                                   "else by its content, when not given)."),
                                    QStringLiteral("format"));
    parser.addOption(format);
    parser.addPositionalArgument(QStringLiteral("INPUT"),
                                 QStringLiteral("The table: CSV with the header name,x,y,r (or Objektum,X,Y,R), "
                                                "the JSON that show writes, or JSON lines; - for standard input."));
    parser.addPositionalArgument(QStringLiteral("OUTPUT"), QStringLiteral("The map file to write, or - for standard output."));
    const QCommandLineOption delimiter = delimiterOption(
            QStringLiteral("Between CSV fields: ',', ';', '|' or 'tab' (the header's when not given)."));
    parser.addOption(delimiter);
    const QStringList arguments =
            parseCommand(parser, commandLine, { QStringLiteral("the table to read"), QStringLiteral("the map file to write") });
    const QChar between = csvDelimiter(parser.value(delimiter));
    refuseTerminal(arguments[1], "a map file");
    QString name = parser.value(format);
    if (name.isEmpty()) {
        // Lower case, so that Table.CSV counts as csv. Any other suffix leaves the name empty, and
        // the content decides further down.
        const QString suffix = QFileInfo(arguments[0]).suffix().toLower();
        if (arguments[0] != QLatin1String("-") && QStringList{ "csv", "tsv", "json", "jsonl" }.contains(suffix))
            name = suffix;
    }
    std::optional<formats::Format> chosen;
    if (!name.isEmpty()) {
        chosen = tableFormat(name, { "csv", "tsv", "json", "jsonl" });
        // The name may come from the suffix, so -d with table.tsv is refused just as with --format
        // tsv.
        refuseDelimiter(parser, delimiter, *chosen, name);
    }

    // A table of 198 rows typed elsewhere is a few kilobytes; far more is
    // not one, and is refused without being held whole.
    const qint64 limit = 1024 * 1024;
    const QByteArray bytes = aboutFile(shown(arguments[0]), [&] {
        const QByteArray input = arguments[0] == QLatin1String("-") ? readStandardInput(limit)
                                                                     : fileio::readRegularFile(arguments[0], limit + 1, fileio::SystemCalls::system());
        // An input of exactly 1048576 bytes still passes; one byte more is refused before it is
        // parsed.
        if (input.size() > limit)
            throw Failure(QStringLiteral("larger than a table of %1 objects can be").arg(ObjectTable::EntryRows));
        MemoryTable table;
        // Without a format named, the content tells: JSON, JSON lines or CSV.
        const formats::Format read = chosen ? *chosen : formats::formatOfContent(input);
        // Repeats refuseDelimiter for a format known only now that the content is read.
        if (!chosen && read != formats::Format::Csv && parser.isSet(delimiter))
            throw UsageError{ QStringLiteral("--delimiter is for csv, and %1 is JSON").arg(shown(arguments[0])) };
        const QVector<formats::Place> places = formats::read(input, read, table, between);
        try {
            // The editor's save, rule for rule.
            return mapFormat().encode(table);
        } catch (const Failure &failure) {
            // Rows count from 1, so a lower number means that no single row is at fault, and
            // aboutFile adds just the input's name.
            if (failure.row() < 1)
                throw;
            // The encoder knows rows, the user knows lines: a failure in row 3 takes places[2],
            // where that row stood in the input.
            throw formats::InputError(places.value(failure.row() - 1), failure.detail());
        }
    });
    writeOutput(arguments[1], bytes);
    return Done;
}

} // namespace commands
