#include "cli/commands.h"

#include "cli/formats.h"
#include "mapview/exports.h"
#include "mapview/fonts.h"
#include "mapview/mapstate.h"
#include "mapview/sheet.h"
#include "table/escapes.h"
#include "table/failure.h"
#include "table/fileio.h"
#include "table/intconv.h"
#include "table/mapchecks.h"
#include "table/mapformat.h"

#include <QBuffer>
#include <QDir>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImageWriter>
#include <QPalette>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace commands {

namespace {

// What a name stands for in messages: the file, or standard input or output.
QString shown(const QString &path, const char *stream = "standard input")
{
    return path == QLatin1String("-") ? QLatin1String(stream) : path;
}

// A message as the program writes them: after its name, with control
// characters shown as escapes, so that a name cannot garble a terminal.
QString escaped(const QString &text)
{
    return escapeControls(text, { { QLatin1Char('\n'), "\\n" }, { QLatin1Char('\t'), "\\t" } });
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

const MapFormat &mapFormat()
{
    return MapFormat::records();
}

// The table as the editor's holds it right after loading the map file;
// returns the file's bytes.
QByteArray load(const QString &path, ObjectTable &table)
{
    return aboutFile(shown(path), [&] {
        const QByteArray bytes = path == QLatin1String("-") ? readStandardInput(mapFormat().readLimit())
                                                            : mapFormat().read(path, fileio::SystemCalls::system());
        mapFormat().decode(bytes, table);
        return bytes;
    });
}

bool outputClosed = false;

// A folder that is not there is told in the system's words.
void requireFolder(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).path());
    struct stat status;
    if (::stat(folder.constData(), &status) != 0)
        throw Failure(QStringLiteral("its folder %1: %2")
                              .arg(QFileInfo(path).path(), QString::fromLocal8Bit(std::strerror(errno))));
}

void writeOutput(const QString &path, const QByteArray &bytes)
{
    aboutFile(shown(path, "standard output"), [&] {
        if (path == QLatin1String("-") && outputClosed)
            throw Failure(QString::fromLocal8Bit(std::strerror(EBADF)));
        if (path == QLatin1String("-")) {
            fileio::writeAll(STDOUT_FILENO, bytes);
            return;
        }
        requireFolder(path);
        fileio::AtomicFile(path).write(bytes);
    });
}

// Files that belong together, as the occupancy map's image and its YAML:
// each is written and synced first, then they are renamed back to back, so
// that a failure before the first rename leaves every one as it was, and one
// between the renames names the files already replaced.
void writeOutputs(const QVector<std::pair<QString, QByteArray>> &outputs)
{
    std::vector<std::unique_ptr<fileio::AtomicFile>> files;
    for (const auto &[path, bytes] : outputs) {
        aboutFile(shown(path), [&] {
            requireFolder(path);
            files.push_back(std::make_unique<fileio::AtomicFile>(path));
            files.back()->prepare(bytes);
        });
    }
    QStringList replaced;
    std::optional<QString> unsynced;
    for (size_t i = 0; i < files.size(); ++i) {
        const QString name = shown(outputs[int(i)].first);
        try {
            files[i]->commit();
        } catch (const fileio::UnsyncedSave &failure) {
            // In place: the others follow it, and this is told at the end.
            if (!unsynced)
                unsynced = name + QStringLiteral(": ") + failure.detail();
        } catch (const Failure &failure) {
            if (replaced.isEmpty())
                throw Failure(name + QStringLiteral(": ") + failure.detail());
            throw Failure(QStringLiteral("%1: %2, so it is as it was, but %3 already holds the new map")
                                  .arg(name, failure.detail(), replaced.join(QStringLiteral(" and "))));
        }
        replaced << name;
    }
    if (unsynced)
        throw Failure(*unsynced);
}

// Bytes that are no text are not written to a terminal, where they would
// only garble it.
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
    return byName.value(name);
}

// Reads the command's options once they are all added; --help and
// --help-all show the command's help, --version the version. Returns the
// command's arguments, one for each of what they are called in messages
// (the last may be given any number of times with many).
QStringList parseCommand(QCommandLineParser &parser, const QStringList &commandLine, const QStringList &called,
                         bool many = false)
{
    if (!parser.parse(commandLine))
        throw UsageError{ ownStyle(parser.errorText()) };
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all")))
        showHelp(parser);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    const QStringList given = parser.positionalArguments();
    const QStringList arguments = given.mid(1);
    if (arguments.size() < called.size())
        throw UsageError{ QStringLiteral("missing %1 after '%2'")
                                  .arg(called[arguments.size()], given.join(QLatin1Char(' '))) };
    if (arguments.size() > called.size() && !many)
        throw UsageError{ QStringLiteral("too many arguments: '%1' after %2")
                                  .arg(arguments[called.size()], called.join(QStringLiteral(" and "))) };
    return arguments;
}

// What separates the fields of a CSV table: the one named, or none to go by
// its header. A tab may be named tab, \t as a shell passes '\t', or itself.
QChar csvDelimiter(const QString &name)
{
    if (name.isEmpty())
        return {};
    if (name == QLatin1String(",") || name == QLatin1String(";") || name == QLatin1String("|"))
        return name[0];
    if (name == QLatin1String("tab") || name == QLatin1String("\t") || name == QLatin1String("\\t"))
        return QLatin1Char('\t');
    throw UsageError{ QStringLiteral("the delimiter must be ',', ';', '|' or 'tab', not '%1'").arg(name) };
}

// A delimiter given for a format that has none of its own to choose is a mistake.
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

QString ownStyle(QString message)
{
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
    const QByteArray line = QStringLiteral("terkep: %1\n").arg(escaped(message)).toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
}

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
    // Icons and cursors hold 256 x 256 at most: the map would come out shrunk.
    const QStringList tooSmall = { "ico", "cur", "icns" };
    QStringList names = { QStringLiteral("svg"), QStringLiteral("occupancy") };
    for (const QByteArray &name : QImageWriter::supportedImageFormats())
        names << QString::fromLatin1(name).toLower();
    names.removeDuplicates();
    for (const QString &name : tooSmall)
        names.removeAll(name);
    names.sort();
    return names;
}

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
    writeOutput(QStringLiteral("-"), formats::write(table, chosen, between.isNull() ? QLatin1Char(',') : between));
    return Done;
}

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
        try {
            MemoryTable table;
            bytes = load(path, table);
            report = aboutFile(name, [&] { return checkMap(table); });
        } catch (const Failure &failure) {
            // The other files are still checked; this one is told and counts.
            printMessage(failure.message());
            status = Refused;
            continue;
        }
        if (const qsizetype rest = mapFormat().trailingBytes(bytes))
            report.findings.append({ 0, QString(),
                                     QStringLiteral("%1 bytes after the last whole record are not read").arg(rest) });
        for (const MapFinding &finding : report.findings) {
            if (asJson) {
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
        if (parser.isSet(strict) && !report.findings.isEmpty())
            status = Refused;
    }
    if (asJson)
        out = objects.isEmpty() ? QStringLiteral("[]\n")
                                : QStringLiteral("[\n  ") + objects.join(QStringLiteral(",\n  ")) + QStringLiteral("\n]\n");
    writeOutput(QStringLiteral("-"), out.toUtf8());
    return status;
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
    const QStringList arguments =
            parseCommand(parser, commandLine, { QStringLiteral("the map file"), QStringLiteral("the output file") });
    bool ok = false;
    const int factor = parser.value(scale).toInt(&ok);
    if (!ok || factor < 1 || factor > 16)
        throw UsageError{ QStringLiteral("the scale must be a whole number from 1 to 16") };
    QString formatName = parser.value(format).toLower();
    if (formatName.isEmpty()) {
        formatName = arguments[1] == QLatin1String("-") ? QStringLiteral("png") : QFileInfo(arguments[1]).suffix().toLower();
        if (formatName == QLatin1String("yaml") || formatName == QLatin1String("yml"))
            formatName = QStringLiteral("occupancy");
    }
    const QStringList builtIn = { "bmp", "pbm", "pgm", "png", "ppm", "xbm", "xpm", "svg", "occupancy" };
    if (!builtIn.contains(formatName) && !pictureFormats().contains(formatName))
        throw UsageError{ QStringLiteral("no picture format '%1' (%2); name one with --format")
                                  .arg(formatName, pictureFormats().join(QStringLiteral(", "))) };
    const QByteArray imageFormat = formatName.toLatin1();

    MemoryTable table;
    if (imageFormat == "occupancy") {
        // Two files: the YAML named, and the image beside it.
        if (arguments[1] == QLatin1String("-"))
            throw UsageError{ QStringLiteral("the occupancy map is two files: name the YAML, as track.yaml") };
        if (parser.isSet(scale))
            throw UsageError{ QStringLiteral("the occupancy map is 1 cm a pixel: --scale is not for it") };
        load(arguments[0], table);
        const QFileInfo yaml(arguments[1]);
        const QString image = yaml.completeBaseName() + QStringLiteral(".pgm");
        const OccupancyMap map = aboutFile(shown(arguments[0]), [&] { return occupancyMap(table, image); });
        // Beside the YAML, in the folder as the user named it.
        const QString imagePath = arguments[1].left(arguments[1].lastIndexOf(QLatin1Char('/')) + 1) + image;
        writeOutputs({ { imagePath, map.pgm }, { arguments[1], map.yaml } });
        return Done;
    }
    if (imageFormat == "svg") {
        if (parser.isSet(scale))
            throw UsageError{ QStringLiteral("an SVG has no pixels to enlarge: --scale is not for it") };
        load(arguments[0], table);
        writeOutput(arguments[1], aboutFile(shown(arguments[0]), [&] { return mapSvg(table); }));
        return Done;
    }
    refuseTerminal(arguments[1], "a picture");
    load(arguments[0], table);
    // The map as the editor shows it right after loading the file, on one
    // picture rather than the editor's three.
    QImage picture = aboutFile(shown(arguments[0]), [&] {
        return MapState::rendering(table, baseNameFont(), QGuiApplication::palette().color(QPalette::WindowText));
    });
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
    const QStringList arguments =
            parseCommand(parser, commandLine, { QStringLiteral("the map file"), QStringLiteral("the PDF") });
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
        printMessage(QStringLiteral("%1: warning: record %2 (%3): %4")
                             .arg(shown(arguments[0]), QString::number(finding.row), finding.name, finding.text));
    }
    return parser.isSet(strict) && offTrack > 0 ? Refused : Done;
}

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
        const QString suffix = QFileInfo(arguments[0]).suffix().toLower();
        if (arguments[0] != QLatin1String("-") && QStringList{ "csv", "tsv", "json", "jsonl" }.contains(suffix))
            name = suffix;
    }
    std::optional<formats::Format> chosen;
    if (!name.isEmpty()) {
        chosen = tableFormat(name, { "csv", "tsv", "json", "jsonl" });
        refuseDelimiter(parser, delimiter, *chosen, name);
    }

    // A table of 198 rows typed elsewhere is a few kilobytes; far more is
    // not one, and is refused without being held whole.
    const qint64 limit = 1024 * 1024;
    const QByteArray bytes = aboutFile(shown(arguments[0]), [&] {
        const QByteArray input = arguments[0] == QLatin1String("-") ? readStandardInput(limit)
                                                                     : fileio::readRegularFile(arguments[0], limit + 1);
        if (input.size() > limit)
            throw Failure(QStringLiteral("larger than a table of %1 objects can be").arg(ObjectTable::EntryRows));
        MemoryTable table;
        // Without a format named, the content tells: JSON, JSON lines or CSV.
        const formats::Format read = chosen ? *chosen : formats::formatOfContent(input);
        if (!chosen && read != formats::Format::Csv && parser.isSet(delimiter))
            throw UsageError{ QStringLiteral("--delimiter is for csv, and %1 is JSON").arg(shown(arguments[0])) };
        const QVector<formats::Place> places = formats::read(input, read, table, between);
        try {
            // The editor's save, rule for rule.
            return mapFormat().encode(table);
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
        { "show", "the objects of a map file as a table (text, csv, tsv, json or jsonl)", false, show },
        { "check", "the editor's checks of map files, and warnings", false, check },
        { "render", "the map picture of a map file, as pixels, SVG or an occupancy map", true, render },
        { "sheet", "a PDF to build the track from: the map to scale and a table", true, sheet },
        { "import", "a map file from a CSV, TSV, JSON or JSON lines table", false, import },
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
