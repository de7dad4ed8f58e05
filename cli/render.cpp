#include "cli/plumbing.h"

#include "mapview/exports.h"
#include "mapview/fonts.h"
#include "mapview/mappicture.h"
#include "table/failure.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPalette>

namespace commands {

namespace {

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

int render(QCommandLineParser &parser, const QStringList &commandLine)
{
    const QCommandLineOption scale({ QStringLiteral("s"), QStringLiteral("scale") },
                                   QStringLiteral("Enlarge by whole pixels, 1 to 16 times."), QStringLiteral("N"),
                                   QStringLiteral("1"));
    parser.addOption(scale);
    const QCommandLineOption size(QStringLiteral("size"),
                                  QStringLiteral("Draw the picture N x N pixels, 16 to 4096, smoothly scaled, as a "
                                                 "file manager asks for a thumbnail."),
                                  QStringLiteral("N"));
    parser.addOption(size);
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
    int side = 0;
    if (parser.isSet(size)) {
        side = parser.value(size).toInt(&ok);
        if (!ok || side < 16 || side > 4096)
            throw UsageError{ QStringLiteral("the size must be a whole number of pixels from 16 to 4096") };
        if (parser.isSet(scale))
            throw UsageError{ QStringLiteral("--size and --scale both set the picture's size: give one") };
    }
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
        if (parser.isSet(scale) || side)
            throw UsageError{ QStringLiteral("the occupancy map is 1 cm a pixel: --scale and --size are not for it") };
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
        if (parser.isSet(scale) || side)
            throw UsageError{ QStringLiteral("an SVG has no pixels to size: --scale and --size are not for it") };
        load(arguments[0], table);
        writeOutput(arguments[1], aboutFile(shown(arguments[0]), [&] { return mapSvg(table); }));
        return Done;
    }
    refuseTerminal(arguments[1], "a picture");
    load(arguments[0], table);
    // The map as the editor shows it right after loading the file, on one
    // picture rather than the editor's three.
    QImage picture = aboutFile(shown(arguments[0]), [&] {
        return MapPicture::rendering(table, baseNameFont(), QGuiApplication::palette().color(QPalette::WindowText));
    });
    if (side)
        picture = picture.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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

} // namespace commands
