#include "cli/commands.h"

#include "cli/formats.h"
#include "mapview/fonts.h"
#include "mapview/mapstate.h"
#include "mapview/sheet.h"
#include "table/failure.h"
#include "table/fileio.h"
#include "table/intconv.h"
#include "table/mapchecks.h"
#include "table/mapfile.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImageWriter>
#include <QPalette>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace commands {

namespace {

// What a name stands for in messages: the file, or standard input or output.
QString shown(const QString &path, const char *stream = "standard input")
{
    return path == QLatin1String("-") ? QLatin1String(stream) : path;
}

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

// Standard input, whole: a map file or a table piped in.
QByteArray readStandardInput(qint64 limit)
{
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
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

// The table as the editor's holds it right after loading the map file.
void load(const QString &path, ObjectTable &table)
{
    aboutFile(shown(path), [&] {
        if (path == QLatin1String("-"))
            mapfile::fillTable(table, mapfile::decode(readStandardInput(mapfile::ReadLimit)));
        else
            mapfile::load(path, table);
    });
}

void writeOutput(const QString &path, const QByteArray &bytes)
{
    aboutFile(shown(path, "standard output"), [&] {
        if (path == QLatin1String("-"))
            fileio::writeAll(STDOUT_FILENO, bytes);
        else
            fileio::AtomicFile(path).write(bytes);
    });
}

formats::Format tableFormat(const QString &name, const QStringList &allowed)
{
    static const QHash<QString, formats::Format> byName = {
        { QStringLiteral("text"), formats::Format::Text },
        { QStringLiteral("csv"), formats::Format::Csv },
        { QStringLiteral("json"), formats::Format::Json },
    };
    if (!allowed.contains(name))
        throw UsageError{ QStringLiteral("unknown format '%1' (%2)").arg(name, allowed.join(QStringLiteral(", "))) };
    return byName.value(name);
}

// Reads the command's options once they are all added; --help and
// --help-all show the command's help, --version the version. Returns the
// command's count arguments.
QStringList parseCommand(QCommandLineParser &parser, const QStringList &commandLine, int count)
{
    if (!parser.parse(commandLine))
        throw UsageError{ parser.errorText() };
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all")))
        showHelp(parser);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    QStringList arguments = parser.positionalArguments().mid(1);
    if (arguments.size() != count)
        throw UsageError{ arguments.size() < count ? QStringLiteral("missing argument")
                                                   : QStringLiteral("too many arguments") };
    return arguments;
}

// What separates the fields of a CSV table: the one named, or none to go by its header.
QChar csvDelimiter(const QString &name)
{
    if (name.isEmpty())
        return {};
    if (name == QLatin1String(",") || name == QLatin1String(";"))
        return name[0];
    if (name == QLatin1String("tab") || name == QLatin1String("\t"))
        return QLatin1Char('\t');
    throw UsageError{ QStringLiteral("the delimiter must be ',', ';' or 'tab', not '%1'").arg(name) };
}

QCommandLineOption delimiterOption(const QString &what)
{
    return QCommandLineOption({ QStringLiteral("d"), QStringLiteral("delimiter") }, what, QStringLiteral("char"));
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
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

// The same picture with a colour table, or the picture itself when it has
// more colours than a table holds.
QImage palettePicture(const QImage &picture)
{
    QImage indexed(picture.size(), QImage::Format_Indexed8);
    QVector<QRgb> colours;
    const int width = picture.width();
    for (int y = 0; y < picture.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        uchar *out = indexed.scanLine(y);
        QRgb last = 0;
        int index = -1;
        for (int x = 0; x < width; ++x) {
            if (index < 0 || in[x] != last) {
                last = in[x];
                index = int(colours.indexOf(last));
                if (index < 0) {
                    if (colours.size() == 256)
                        return picture;
                    index = int(colours.size());
                    colours.append(last);
                }
            }
            out[x] = uchar(index);
        }
    }
    indexed.setColorTable(colours);
    return indexed;
}

} // namespace

void showHelp(const QCommandLineParser &parser)
{
    // Qt names the program by the path it was started as; the help names it as it is typed.
    QString text = parser.helpText();
    const QString started = QCoreApplication::arguments().value(0);
    const qsizetype at = text.indexOf(started);
    if (!started.isEmpty() && at >= 0 && at < text.indexOf(QLatin1Char('\n')))
        text.replace(at, started.size(), QStringLiteral("terkep"));
    const QByteArray bytes = text.toUtf8();
    try {
        fileio::writeAll(STDOUT_FILENO, bytes);
    } catch (const Failure &failure) {
        std::fprintf(stderr, "terkep: standard output: %s\n", failure.what());
        std::exit(Refused);
    }
    std::exit(Done);
}

QStringList pictureFormats()
{
    QStringList names;
    for (const QByteArray &name : QImageWriter::supportedImageFormats())
        names << QString::fromLatin1(name).toLower();
    names.removeDuplicates();
    names.sort();
    return names;
}

int show(QCommandLineParser &parser, const QStringList &commandLine)
{
    const QCommandLineOption format({ QStringLiteral("f"), QStringLiteral("format") },
                                    QStringLiteral("Output format: text (an aligned table), csv or json."),
                                    QStringLiteral("format"), QStringLiteral("text"));
    parser.addOption(format);
    const QCommandLineOption delimiter =
            delimiterOption(QStringLiteral("Between CSV fields: ',' (the default), ';' or 'tab'."));
    parser.addOption(delimiter);
    parser.addPositionalArgument(QStringLiteral("FILE"), mapFileArgument());
    const QString path = parseCommand(parser, commandLine, 1)[0];
    const auto chosen = tableFormat(parser.value(format), { "text", "csv", "json" });
    const QChar between = csvDelimiter(parser.value(delimiter));
    MemoryTable table;
    load(path, table);
    writeOutput(QStringLiteral("-"), formats::write(table, chosen, between.isNull() ? QLatin1Char(',') : between));
    return Done;
}

int check(QCommandLineParser &parser, const QStringList &commandLine)
{
    const QCommandLineOption strict(QStringLiteral("strict"), QStringLiteral("Exit with 1 when there are warnings too."));
    parser.addOption(strict);
    parser.addPositionalArgument(QStringLiteral("FILE"), mapFileArgument());
    const QString path = parseCommand(parser, commandLine, 1)[0];
    MemoryTable table;
    load(path, table);

    const MapReport report = aboutFile(shown(path), [&] { return checkMap(table); });
    QString out;
    for (const MapFinding &finding : report.findings)
        out += QStringLiteral("warning: record %1 (%2): %3\n").arg(QString::number(finding.row), finding.name, finding.text);
    out += QStringLiteral("%1, %2, %3\n")
                   .arg(plural(report.rocks, "rock", "rocks"), plural(report.cubes, "e-cube", "e-cubes"),
                        plural(int(report.findings.size()), "warning", "warnings"));
    writeOutput(QStringLiteral("-"), out.toUtf8());
    return parser.isSet(strict) && !report.findings.isEmpty() ? Refused : Done;
}

int render(QCommandLineParser &parser, const QStringList &commandLine)
{
    const QCommandLineOption scale({ QStringLiteral("s"), QStringLiteral("scale") },
                                   QStringLiteral("Enlarge by whole pixels, 1 to 16 times."), QStringLiteral("N"),
                                   QStringLiteral("1"));
    parser.addOption(scale);
    // Asking Qt for every format loads its image plugins: only the help and
    // a format Qt has no writer of its own for ask.
    const QCommandLineOption format({ QStringLiteral("f"), QStringLiteral("format") },
                                    QStringLiteral("The picture's format (by OUTPUT's suffix when not given; PNG "
                                                   "for -)")
                                            + (helpAsked(commandLine) ? QStringLiteral(": ") + pictureFormats().join(QStringLiteral(", "))
                                                           : QString())
                                            + QLatin1Char('.'),
                                    QStringLiteral("name"));
    parser.addOption(format);
    parser.addPositionalArgument(QStringLiteral("FILE"), mapFileArgument());
    parser.addPositionalArgument(QStringLiteral("OUTPUT"),
                                 QStringLiteral("The picture, in the format its suffix names, or - for standard "
                                                "output."));
    const QStringList arguments = parseCommand(parser, commandLine, 2);
    bool ok = false;
    const int factor = parser.value(scale).toInt(&ok);
    if (!ok || factor < 1 || factor > 16)
        throw UsageError{ QStringLiteral("the scale must be a whole number from 1 to 16") };
    QString formatName = parser.value(format).toLower();
    if (formatName.isEmpty())
        formatName = arguments[1] == QLatin1String("-") ? QStringLiteral("png") : QFileInfo(arguments[1]).suffix().toLower();
    const QStringList builtIn = { "bmp", "pbm", "pgm", "png", "ppm", "xbm", "xpm" };
    if (!builtIn.contains(formatName) && !pictureFormats().contains(formatName))
        throw UsageError{ QStringLiteral("no picture format '%1' (%2); name one with --format")
                                  .arg(formatName, pictureFormats().join(QStringLiteral(", "))) };
    const QByteArray imageFormat = formatName.toLatin1();

    MemoryTable table;
    load(arguments[0], table);
    // The map as the editor shows it right after loading the file.
    MapState map;
    map.prepareBackground(baseNameFont(), QGuiApplication::palette().color(QPalette::WindowText));
    aboutFile(shown(arguments[0]), [&] { map.maprajzol(table); });
    QImage picture = map.mapcache();
    // The map has a handful of colours: as a palette picture, lightly
    // compressed, a PNG takes a fraction of the time, every pixel the same.
    if (imageFormat == "png")
        picture = palettePicture(picture);
    if (factor > 1)
        picture = picture.scaled(picture.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Qt asks each image plugin whether it writes a format, loading every
    // one, before it takes its own writer: for a format it writes itself no
    // plugin is looked for. That halves the time of a render.
    if (builtIn.contains(formatName))
        QCoreApplication::setLibraryPaths({});
    QImageWriter writer(&buffer, imageFormat);
    if (imageFormat == "png")
        writer.setCompression(20);
    if (!writer.write(picture))
        throw Failure(shown(arguments[1], "standard output") + QStringLiteral(": ") + writer.errorString());
    writeOutput(arguments[1], bytes);
    return Done;
}

int sheet(QCommandLineParser &parser, const QStringList &commandLine)
{
    const QCommandLineOption paper({ QStringLiteral("p"), QStringLiteral("paper") },
                                   QStringLiteral("The paper: a4 (the default) or a3."), QStringLiteral("size"),
                                   QStringLiteral("a4"));
    parser.addOption(paper);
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
    const QStringList arguments = parseCommand(parser, commandLine, 2);
    const QString size = parser.value(paper).toLower();
    if (size != QLatin1String("a4") && size != QLatin1String("a3"))
        throw UsageError{ QStringLiteral("the paper must be a4 or a3, not '%1'").arg(parser.value(paper)) };
    SheetOptions options;
    options.paper = size == QLatin1String("a3") ? QPageSize::A3 : QPageSize::A4;
    if (parser.isSet(ratio)) {
        if (!scales.contains(parser.value(ratio)))
            throw UsageError{ QStringLiteral("the scale ratio must be one of %1, not '%2'")
                                      .arg(scales.join(QStringLiteral(", ")), parser.value(ratio)) };
        options.scale = parser.value(ratio).toInt();
        if (!sheetScaleFits(options.paper, options.scale))
            throw UsageError{ QStringLiteral("the track does not fit %1 paper at 1:%2").arg(size.toUpper()).arg(options.scale) };
    }
    MemoryTable table;
    load(arguments[0], table);
    const QString title = arguments[0] == QLatin1String("-") ? QStringLiteral("map") : QFileInfo(arguments[0]).fileName();
    const MapReport report = aboutFile(shown(arguments[0]), [&] { return checkMap(table); });
    const QByteArray pdf = aboutFile(shown(arguments[0]), [&] { return buildersSheet(table, title, options); });
    writeOutput(arguments[1], pdf);
    // The sheet lists them apart; whoever made it is told as check tells.
    int offTrack = 0;
    for (const MapFinding &finding : report.findings) {
        if (!finding.offTrack)
            continue;
        ++offTrack;
        const QString line = QStringLiteral("terkep: %1: warning: record %2 (%3): %4\n")
                                     .arg(shown(arguments[0]), QString::number(finding.row), finding.name, finding.text);
        std::fputs(line.toUtf8().constData(), stderr);
    }
    return parser.isSet(strict) && offTrack > 0 ? Refused : Done;
}

int import(QCommandLineParser &parser, const QStringList &commandLine)
{
    const QCommandLineOption format({ QStringLiteral("f"), QStringLiteral("format") },
                                    QStringLiteral("Input format: csv or json (by INPUT's suffix when not given)."),
                                    QStringLiteral("format"));
    parser.addOption(format);
    parser.addPositionalArgument(QStringLiteral("INPUT"),
                                 QStringLiteral("The table: CSV with the header name,x,y,r, or the JSON that show "
                                                "writes; - for standard input."));
    parser.addPositionalArgument(QStringLiteral("OUTPUT"), QStringLiteral("The map file to write, or - for standard output."));
    const QCommandLineOption delimiter =
            delimiterOption(QStringLiteral("Between CSV fields: ',', ';' or 'tab' (the header's when not given)."));
    parser.addOption(delimiter);
    const QStringList arguments = parseCommand(parser, commandLine, 2);
    const QChar between = csvDelimiter(parser.value(delimiter));
    QString name = parser.value(format);
    if (name.isEmpty()) {
        name = QFileInfo(arguments[0]).suffix().toLower();
        if (name != QLatin1String("csv") && name != QLatin1String("json"))
            throw UsageError{ QStringLiteral("cannot tell the format of %1: give --format csv or --format json")
                                      .arg(shown(arguments[0])) };
    }
    const auto chosen = tableFormat(name, { "csv", "json" });

    // A table of 198 rows typed elsewhere is a few kilobytes; far more is
    // not one, and is refused without being held whole.
    const qint64 limit = 1024 * 1024;
    const QByteArray bytes = aboutFile(shown(arguments[0]), [&] {
        const QByteArray input = arguments[0] == QLatin1String("-") ? readStandardInput(limit)
                                                                     : fileio::readRegularFile(arguments[0], limit + 1);
        if (input.size() > limit)
            throw Failure(QStringLiteral("larger than a table of %1 objects can be").arg(ObjectTable::EntryRows));
        MemoryTable table;
        const QVector<formats::Place> places = formats::read(input, chosen, table, between);
        try {
            // The editor's save, rule for rule.
            return mapfile::bytesOf(table);
        } catch (const Failure &failure) {
            if (failure.row() < 1)
                throw;
            throw formats::InputError(places.value(failure.row() - 1), failure.detail());
        }
    });
    writeOutput(arguments[1], bytes);
    return Done;
}

const std::vector<Command> &all()
{
    static const std::vector<Command> commands = {
        { "show", "the objects of a map file as a table (text, csv or json)", false, show },
        { "check", "the editor's checks of a map file, and warnings", false, check },
        { "render", "the map picture of a map file", true, render },
        { "sheet", "a PDF to build the track from: the map to scale and a table", true, sheet },
        { "import", "a map file from a CSV or JSON table", false, import },
    };
    return commands;
}

const Command *find(const QString &name)
{
    for (const Command &command : all())
        if (name == QLatin1String(command.name))
            return &command;
    return nullptr;
}

} // namespace commands
