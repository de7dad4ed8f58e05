/*
 * Turns a map file into a PDF drawing on paper. The options are settled first, then the table is
 * loaded once and read twice: by checkMap for its findings and by buildersSheet for the drawing.
 * The usage errors thrown here come before the load, so a wrong option is reported without reading
 * the map. Warnings follow once the PDF is written, and they alter the exit status only under
 * --strict.
 */
#include "cli/plumbing.h"

#include "mapview/sheet.h"
#include "table/mapchecks.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace commands {

int sheet(QCommandLineParser &parser, const QStringList &commandLine)
{
    const QCommandLineOption paper({ QStringLiteral("p"), QStringLiteral("paper") },
                                   QStringLiteral("The paper: a4 (the default) or a3."), QStringLiteral("size"),
                                   QStringLiteral("a4"));
    parser.addOption(paper);
    // These strings serve both the help text and the check of the given ratio, so the two cannot
    // disagree.
    QStringList scales;
    for (const int scale : roundSheetScales())
        scales << QString::number(scale);
    const QCommandLineOption ratio(QStringLiteral("scale-ratio"),
                                   QStringLiteral("Draw the track at 1:N, N one of %1 (the largest drawing that fits "
                                                  "when not given).")
                                           .arg(scales.join(QStringLiteral(", "))),
                                   QStringLiteral("N"));
    parser.addOption(ratio);
    const QCommandLineOption strict(QStringLiteral("strict"),
                                    QStringLiteral("Exit with 1 when an object lies off the track (the PDF is still written)."));
    parser.addOption(strict);
    parser.addPositionalArgument(QStringLiteral("FILE"), mapFileArgument());
    parser.addPositionalArgument(QStringLiteral("OUTPUT"), QStringLiteral("The PDF, or - for standard output."));
    const QStringList arguments =
            parseCommand(parser, commandLine, { QStringLiteral("the map file"), QStringLiteral("the PDF") });
    // Only what follows the last dot counts, in either case: "track.v2.PDF" passes, while "track"
    // has an empty suffix and is refused.
    if (arguments[1] != QLatin1String("-") && QFileInfo(arguments[1]).suffix().toLower() != QLatin1String("pdf"))
        throw UsageError{ QStringLiteral("the sheet is a PDF: name it .pdf, not '%1', or give - for standard output")
                                  .arg(arguments[1]) };
    refuseTerminal(arguments[1], "a PDF");
    const QString size = parser.value(paper).toLower();
    if (size != QLatin1String("a4") && size != QLatin1String("a3"))
        throw UsageError{ QStringLiteral("the paper must be a4 or a3, not '%1'").arg(parser.value(paper)) };
    SheetOptions options;
    options.paper = size == QLatin1String("a3") ? QPageSize::A3 : QPageSize::A4;
    if (parser.isSet(ratio)) {
        // The text itself is compared, not its value: a listed number written with a leading zero
        // is refused, and toInt below has only known whole numbers to read.
        if (!scales.contains(parser.value(ratio)))
            throw UsageError{ QStringLiteral("the scale ratio must be one of %1, not '%2'")
                                      .arg(scales.join(QStringLiteral(", ")), parser.value(ratio)) };
        options.scale = parser.value(ratio).toInt();
        // Whether a ratio fits depends on the paper, so options.paper has to be set before this
        // test.
        if (!sheetScaleFits(options.paper, options.scale))
            throw UsageError{ QStringLiteral("the track does not fit %1 paper at 1:%2").arg(size.toUpper()).arg(options.scale) };
    }
    MemoryTable table;
    load(arguments[0], table);
    // Standard input has no file name to put on the sheet; a path such as "maps/a.txt" gives
    // "a.txt".
    const QString title = arguments[0] == QLatin1String("-") ? QStringLiteral("map") : QFileInfo(arguments[0]).fileName();
    // The report and the PDF are both complete before the write, so a failure in either one leaves
    // the output unwritten.
    const MapReport report = aboutFile(shown(arguments[0]), [&] { return checkMap(table); });
    const QByteArray pdf = aboutFile(shown(arguments[0]), [&] { return buildersSheet(table, title, options); });
    writeOutput(arguments[1], pdf);
    // The sheet lists them apart; whoever made it is told as check tells.
    int offTrack = 0;
    for (const MapFinding &finding : report.findings) {
        // Findings of other kinds are passed over here and do not count towards --strict.
        if (!finding.offTrack)
            continue;
        ++offTrack;
        printMessage(QStringLiteral("%1: warning: record %2 (%3): %4")
                             .arg(shown(arguments[0]), QString::number(finding.row), finding.name, finding.text));
    }
    // The condition takes in both tests: off-track objects without --strict, or --strict with none
    // of them, end in Done.
    return parser.isSet(strict) && offTrack > 0 ? Refused : Done;
}

} // namespace commands
