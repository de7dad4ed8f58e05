// terkep: the map file outside the editor, with the editor's own rules.
#include "cli/formats.h"
#include "mapview/fonts.h"
#include "mapview/mapstate.h"
#include "table/failure.h"
#include "table/fileio.h"
#include "table/intconv.h"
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
#include <memory>
#include <unistd.h>

namespace {

enum Exit { Done = 0, Refused = 1, Usage = 2 };

// A wrong command line: the message, then a hint at --help.
struct UsageError
{
    QString message;
};

void printError(const QString &message)
{
    const QByteArray line = QStringLiteral("terkep: %1\n").arg(message).toUtf8();
    fwrite(line.constData(), 1, size_t(line.size()), stderr);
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

// What a name stands for in messages: the file, or standard input.
QString shown(const QString &path)
{
    return path == QLatin1String("-") ? QStringLiteral("standard input") : path;
}

// The table as the editor's holds it right after loading the map file.
void load(const QString &path, ObjectTable &table)
{
    try {
        if (path == QLatin1String("-"))
            mapfile::fillTable(table, mapfile::decode(readStandardInput(mapfile::ReadLimit)));
        else
            mapfile::load(path, table);
    } catch (const Failure &failure) {
        throw Failure(shown(path) + QStringLiteral(": ") + failure.message());
    }
}

void writeOutput(const QString &path, const QByteArray &bytes)
{
    try {
        if (path == QLatin1String("-"))
            fileio::writeAll(STDOUT_FILENO, bytes);
        else
            fileio::AtomicFile(path).write(bytes);
    } catch (const Failure &failure) {
        throw Failure((path == QLatin1String("-") ? QStringLiteral("standard output") : path) + QStringLiteral(": ")
                      + failure.message());
    }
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

// Reads the command's options once they are all added; --help shows the
// command's help. Returns the command's count arguments.
QStringList parseCommand(QCommandLineParser &parser, int count)
{
    if (!parser.parse(QCoreApplication::arguments()))
        throw UsageError{ parser.errorText() };
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(Done);
    QStringList arguments = parser.positionalArguments().mid(1);
    if (arguments.size() != count)
        throw UsageError{ arguments.size() < count ? QStringLiteral("missing argument")
                                                   : QStringLiteral("too many arguments") };
    return arguments;
}

QString mapFileArgument()
{
    return QStringLiteral("The map file, or - for standard input.");
}

int show(QCommandLineParser &parser)
{
    const QCommandLineOption format({ QStringLiteral("f"), QStringLiteral("format") },
                                    QStringLiteral("Output format: text (an aligned table), csv or json."),
                                    QStringLiteral("format"), QStringLiteral("text"));
    parser.addOption(format);
    parser.addPositionalArgument(QStringLiteral("FILE"), mapFileArgument());
    const QString path = parseCommand(parser, 1)[0];
    const auto chosen = tableFormat(parser.value(format), { "text", "csv", "json" });
    MemoryTable table;
    load(path, table);
    writeOutput(QStringLiteral("-"), formats::write(table, chosen));
    return Done;
}

QString plural(int n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

int check(QCommandLineParser &parser)
{
    const QCommandLineOption strict(QStringLiteral("strict"), QStringLiteral("Exit with 1 when there are warnings too."));
    parser.addOption(strict);
    parser.addPositionalArgument(QStringLiteral("FILE"), mapFileArgument());
    const QString path = parseCommand(parser, 1)[0];
    MemoryTable table;
    load(path, table);

    // What a person would want to know before sending the file out.
    QStringList findings;
    int rocks = 0;
    int cubes = 0;
    QHash<QString, int> firstRecord;
    table.forEachEntry([&](int row, const QString &name) {
        const QString record = QStringLiteral("record %1 (%2): ").arg(QString::number(row), name);
        const qint32 x = readCell(table, ObjectTable::X, row);
        const qint32 y = readCell(table, ObjectTable::Y, row);
        const qint32 r = readCell(table, ObjectTable::R, row);
        if (x > MapState::Size || y > MapState::Size)
            findings << record + QStringLiteral("its centre (%1, %2) lies off the 800 x 800 track").arg(x).arg(y);
        if (firstRecord.contains(name))
            findings << record + QStringLiteral("the same name as record %1").arg(firstRecord.value(name));
        else
            firstRecord.insert(name, row);
        if (isRock(name)) {
            ++rocks;
            if (r == 0)
                findings << record + QStringLiteral("a rock of diameter 0");
        } else {
            ++cubes;
            if (r != 4)
                findings << record + QStringLiteral("an e-cube of diameter %1, not 4").arg(r);
        }
    });
    QString out;
    for (const QString &finding : findings)
        out += QStringLiteral("warning: ") + finding + QLatin1Char('\n');
    out += QStringLiteral("%1, %2, %3\n")
                   .arg(plural(rocks, "rock", "rocks"), plural(cubes, "e-cube", "e-cubes"),
                        plural(int(findings.size()), "warning", "warnings"));
    writeOutput(QStringLiteral("-"), out.toUtf8());
    return parser.isSet(strict) && !findings.isEmpty() ? Refused : Done;
}

// The same picture with a colour table, or the picture itself when it has
// more colours than a table holds.
QImage palettePicture(const QImage &picture)
{
    QImage indexed(picture.size(), QImage::Format_Indexed8);
    QVector<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        uchar *out = indexed.scanLine(y);
        QRgb last = 0;
        int index = -1;
        for (int x = 0; x < picture.width(); ++x) {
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

int render(QCommandLineParser &parser)
{
    const QCommandLineOption scale({ QStringLiteral("s"), QStringLiteral("scale") },
                                   QStringLiteral("Enlarge by whole pixels, 1 to 16 times."), QStringLiteral("N"),
                                   QStringLiteral("1"));
    parser.addOption(scale);
    parser.addPositionalArgument(QStringLiteral("FILE"), mapFileArgument());
    parser.addPositionalArgument(QStringLiteral("OUTPUT"),
                                 QStringLiteral("The picture: .png, .bmp or .ppm (PNG otherwise), or - for PNG on "
                                                "standard output."));
    const QStringList arguments = parseCommand(parser, 2);
    bool ok = false;
    const int factor = parser.value(scale).toInt(&ok);
    if (!ok || factor < 1 || factor > 16)
        throw UsageError{ QStringLiteral("the scale must be a whole number from 1 to 16") };
    const QString suffix = QFileInfo(arguments[1]).suffix().toLower();
    const QByteArray imageFormat = QStringList{ "png", "bmp", "ppm" }.contains(suffix) ? suffix.toLatin1() : "png";

    MemoryTable table;
    load(arguments[0], table);
    // The map as the editor shows it right after loading the file.
    MapState map;
    map.prepareBackground(baseNameFont(), QGuiApplication::palette().color(QPalette::WindowText));
    try {
        map.maprajzol(table);
    } catch (const Failure &failure) {
        throw Failure(shown(arguments[0]) + QStringLiteral(": ") + failure.message());
    }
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
    QImageWriter writer(&buffer, imageFormat);
    if (imageFormat == "png")
        writer.setCompression(20);
    if (!writer.write(picture))
        throw Failure(arguments[1] + QStringLiteral(": ") + writer.errorString());
    writeOutput(arguments[1], bytes);
    return Done;
}

int import(QCommandLineParser &parser)
{
    const QCommandLineOption format({ QStringLiteral("f"), QStringLiteral("format") },
                                    QStringLiteral("Input format: csv or json (by INPUT's suffix when not given)."),
                                    QStringLiteral("format"));
    parser.addOption(format);
    parser.addPositionalArgument(QStringLiteral("INPUT"),
                                 QStringLiteral("The table: CSV with the header name,x,y,r, or the JSON that show "
                                                "writes; - for standard input."));
    parser.addPositionalArgument(QStringLiteral("OUTPUT"), QStringLiteral("The map file to write, or - for standard output."));
    const QStringList arguments = parseCommand(parser, 2);
    QString name = parser.value(format);
    if (name.isEmpty()) {
        name = QFileInfo(arguments[0]).suffix().toLower();
        if (name != QLatin1String("csv") && name != QLatin1String("json"))
            throw UsageError{ QStringLiteral("cannot tell the format of %1: give --format csv or --format json")
                                      .arg(shown(arguments[0])) };
    }
    const auto chosen = tableFormat(name, { "csv", "json" });

    // A table typed elsewhere is small; anything larger is not one.
    const qint64 limit = 16 * 1024 * 1024;
    QByteArray input;
    try {
        input = arguments[0] == QLatin1String("-") ? readStandardInput(limit)
                                                   : fileio::readRegularFile(arguments[0], limit + 1);
        if (input.size() > limit)
            throw Failure(QStringLiteral("larger than a table of %1 objects can be").arg(ObjectTable::EntryRows));
    } catch (const Failure &failure) {
        throw Failure(shown(arguments[0]) + QStringLiteral(": ") + failure.message());
    }
    MemoryTable table;
    QStringList origins;
    QByteArray bytes;
    try {
        origins = formats::read(input, chosen, table);
        // The editor's save, rule for rule.
        bytes = mapfile::encode(mapfile::recordsFromTable(table));
    } catch (const Failure &failure) {
        const QString where = failure.row() > 0 ? origins.value(failure.row() - 1) + QStringLiteral(": ") : QString();
        throw Failure(shown(arguments[0]) + QStringLiteral(": ") + where + failure.message());
    }
    writeOutput(arguments[1], bytes);
    return Done;
}

const char *commandsHelp = "Commands:\n"
                           "  show     the objects of a map file as a table (text, csv or json)\n"
                           "  check    the editor's checks of a map file, and warnings\n"
                           "  render   the map picture of a map file\n"
                           "  import   a map file from a CSV or JSON table\n"
                           "\n"
                           "Run terkep COMMAND --help for a command's options.";

int run()
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Reads, checks, draws and writes the track's map file.\n\n")
                                     + QLatin1String(commandsHelp));
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("show, check, render or import."),
                                 QStringLiteral("COMMAND [options] ARGS"));
    parser.addHelpOption();
    parser.addVersionOption();
    // Options after the command are the command's: they are read once it is known.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    if (!parser.parse(QCoreApplication::arguments()))
        throw UsageError{ parser.errorText() };
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    const QStringList arguments = parser.positionalArguments();
    if (parser.isSet(QStringLiteral("help")) && arguments.isEmpty())
        parser.showHelp(Done);
    if (arguments.isEmpty())
        throw UsageError{ QStringLiteral("no command given") };

    const QString command = arguments.first();
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    parser.clearPositionalArguments();
    parser.setApplicationDescription(QString());
    parser.addPositionalArgument(command, QStringLiteral("The command."), command + QStringLiteral(" [options]"));
    if (command == QLatin1String("show"))
        return show(parser);
    if (command == QLatin1String("check"))
        return check(parser);
    if (command == QLatin1String("render"))
        return render(parser);
    if (command == QLatin1String("import"))
        return import(parser);
    throw UsageError{ QStringLiteral("unknown command '%1'").arg(command) };
}

// Qt's own messages go to standard error as usual, but for one: without a
// login session the offscreen platform says on every run that it has no
// runtime folder, which it never needs here.
void qtMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    printError(message);
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(qtMessage);
    // Only drawing needs the fonts, and so a platform: without a display the
    // offscreen one, unless the caller chose another.
    const bool drawing = argc > 1 && qstrcmp(argv[1], "render") == 0;
    if (drawing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application(drawing ? new QGuiApplication(argc, argv)
                                                          : new QCoreApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("terkep"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TERKEP_VERSION));
    try {
        return run();
    } catch (const UsageError &error) {
        printError(error.message);
        printError(QStringLiteral("run terkep --help for how to use it"));
        return Usage;
    } catch (const Failure &failure) {
        printError(failure.message());
        return Refused;
    }
}
