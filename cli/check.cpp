/*
 * Checks the map files of the command line one after another and gathers their findings into one
 * output, text lines or a JSON array, written after the last file. A file that fails to load is
 * told on standard error at once and the loop goes on. The exit status starts as Done and can only
 * change to Refused, so one bad file decides it whatever follows.
 */
#include "cli/plumbing.h"

#include "cli/formats.h"
#include "table/failure.h"
#include "table/mapchecks.h"
#include "table/mapformat.h"

#include <QCommandLineParser>

namespace commands {

int check(QCommandLineParser &parser, const QStringList &commandLine)
{
    const QCommandLineOption strict(QStringLiteral("strict"), QStringLiteral("Exit with 1 when there are warnings too."));
    parser.addOption(strict);
    const QCommandLineOption format({ QStringLiteral("f"), QStringLiteral("format") },
                                    QStringLiteral("Output format: text (the default) or json (an array of the "
                                                   "findings: file, record, name, finding)."),
                                    QStringLiteral("format"), QStringLiteral("text"));
    parser.addOption(format);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The map files, or - for standard input."),
                                 QStringLiteral("FILE..."));
    // Both options must be added before this call, and their values are read only after it. An
    // unknown format is thrown as a usage error before a file is opened.
    const QStringList paths = parseCommand(parser, commandLine, { QStringLiteral("the map file") }, true);
    const QString formatName = parser.value(format);
    if (formatName != QLatin1String("text") && formatName != QLatin1String("json"))
        throw UsageError{ QStringLiteral("unknown format '%1' (text, json)").arg(formatName) };
    const bool asJson = formatName == QLatin1String("json");

    int status = Done;
    QString out;
    QStringList objects;
    for (const QString &path : paths) {
        const QString name = shown(path);
        MapReport report;
        QByteArray bytes;
        // The table is new for each file, so no objects carry over from the one before. The report
        // and the bytes are declared outside because they are used after the try.
        try {
            MemoryTable table;
            bytes = load(path, table);
            report = aboutFile(name, [&] { return checkMap(table); });
        } catch (const Failure &failure) {
            // The other files are still checked; this one is told and counts.
            printMessage(failure.message());
            status = Refused;
            // A refused file gets no summary line and no entry in the JSON array.
            continue;
        }
        // Record 0 marks a finding about the file as a whole. It is added before the loop and the
        // summary, so it is printed last and counts as a warning, for --strict too.
        if (const qsizetype rest = mapFormat().trailingBytes(bytes))
            report.findings.append({ 0, QString(),
                                     QStringLiteral("%1 bytes after the last whole record are not read").arg(rest) });
        for (const MapFinding &finding : report.findings) {
            if (asJson) {
                // One arg call with all the strings fills the places in a single pass, so a name
                // that itself contains %2 is left as it is.
                objects << QStringLiteral("{\"file\": %1, \"record\": %2, \"name\": %3, \"finding\": %4}")
                                   .arg(formats::jsonString(name), finding.row ? QString::number(finding.row) : QStringLiteral("null"),
                                        finding.row ? formats::jsonString(finding.name) : QStringLiteral("null"),
                                        formats::jsonString(finding.text));
            } else if (finding.row) {
                out += QStringLiteral("%1: record %2 (%3): %4\n")
                               .arg(name, QString::number(finding.row), finding.name, finding.text);
            } else {
                out += QStringLiteral("%1: %2\n").arg(name, finding.text);
            }
        }
        if (!asJson)
            out += QStringLiteral("%1: %2, %3, %4\n")
                           .arg(name, plural(report.rocks, "rock", "rocks"), plural(report.cubes, "e-cube", "e-cubes"),
                                plural(int(report.findings.size()), "warning", "warnings"));
        // With one warning and no refused file the status is 0, or 1 under --strict.
        if (parser.isSet(strict) && !report.findings.isEmpty())
            status = Refused;
    }
    // The array is built even when there are no findings, so a JSON reader gets [] rather than
    // empty output.
    if (asJson)
        out = objects.isEmpty() ? QStringLiteral("[]\n")
                                : QStringLiteral("[\n  ") + objects.join(QStringLiteral(",\n  ")) + QStringLiteral("\n]\n");
    writeOutput(QStringLiteral("-"), out.toUtf8());
    return status;
}

} // namespace commands
