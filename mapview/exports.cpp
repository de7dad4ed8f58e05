#include "mapview/exports.h"

#include "mapview/fonts.h"
#include "mapview/mapstyle.h"
#include "mapview/outline.h"
#include "table/escapes.h"
#include "table/failure.h"
#include "table/intconv.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>
#include <vector>

namespace {

// The inside of a double-quoted YAML string.
QString yamlQuoted(const QString &text)
{
    return escapeControls(text, { { QLatin1Char('\\'), "\\\\" }, { QLatin1Char('"'), "\\\"" } });
}

// Centimetres as the map server's metres, to the centimetre.
QString inMetres(qint32 centimetres)
{
    return QString::number(centimetres / 100.0, 'f', 2);
}

} // namespace

QByteArray mapSvg(const ObjectTable &table)
{
    const std::vector<PlacedObject> placed = placedObjects(table);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(mapstyle::Size, mapstyle::Size));
    svg.setViewBox(QRect(0, 0, mapstyle::Size, mapstyle::Size));
    svg.setTitle(QStringLiteral("térkép"));
    svg.setDescription(QStringLiteral("The test track, one unit a centimetre: 800 cm by 800 cm, y down from its far "
                                      "edge."));
    QPainter painter(&svg);
    painter.fillRect(QRect(0, 0, mapstyle::Size, mapstyle::Size), mapstyle::sand());
    const QFont font = sansFont(11);
    painter.setFont(font);
    painter.setPen(Qt::black);
    mapstyle::paintBaseNames(painter, QFontMetrics(font));
    for (const PlacedObject &object : placed)
        paintOutline(painter, shapeOf(object.kind), strokeBox(outlineOf(object)), 1);
    painter.end();
    // The generator states the size at its 72 dots an inch, which makes the
    // 8 m track 28 cm wide in every SVG tool: the header says centimetres.
    const QByteArray stated = QByteArray("width=\"") + QByteArray::number(svg.size().width() * 25.4 / 72, 'f', 3)
            + "mm\" height=\"" + QByteArray::number(svg.size().height() * 25.4 / 72, 'f', 3) + "mm\"";
    const qsizetype header = bytes.indexOf("<svg ");
    const qsizetype at = bytes.indexOf(stated, header);
    if (header < 0 || at < 0 || at > bytes.indexOf('>', header))
        throw Failure(QStringLiteral("the SVG generator wrote a header this program does not know"));
    const QByteArray side = QByteArray::number(mapstyle::Size) + "cm\"";
    bytes.replace(at, stated.size(), "width=\"" + side + " height=\"" + side);
    return bytes;
}

OccupancyMap occupancyMap(const ObjectTable &table, const QString &imageName)
{
    const std::vector<PlacedObject> placed = placedObjects(table);
    constexpr int Side = mapstyle::Size;
    constexpr uchar Free = 254, Occupied = 0;
    QByteArray pixels(Side * Side, char(Free));
    for (const PlacedObject &object : placed) {
        if (object.kind != Kind::Rock)
            continue;
        // A rock occupies every pixel whose middle lies within half its
        // diameter, rounded as it is drawn, of its centre; row 0 is y = 800.
        const qint64 x = object.x, y = object.y;
        const qint64 diameter = qint64(outlineOf(object).half) * 2;
        const double radius = std::abs(double(diameter)) / 2;
        const qint64 reach = qint64(radius) + 1;
        for (qint64 row = std::max<qint64>(0, Side - y - reach); row < std::min<qint64>(Side, Side - y + reach); ++row) {
            const double dy = (Side - row - 0.5) - y;
            for (qint64 column = std::max<qint64>(0, x - reach); column < std::min<qint64>(Side, x + reach); ++column) {
                const double dx = column + 0.5 - x;
                if (dx * dx + dy * dy <= radius * radius)
                    pixels[row * Side + column] = char(Occupied);
            }
        }
    }
    OccupancyMap map;
    map.pgm = QByteArray("P5\n# terkep occupancy map, 1 cm a pixel\n") + QByteArray::number(Side) + ' '
            + QByteArray::number(Side) + "\n255\n" + pixels;
    // Quoted, as any file name may hold what YAML reads otherwise (": ", "#").
    QString yaml = QStringLiteral("image: \"%1\"\n"
                                  "mode: trinary\n"
                                  "resolution: 0.01\n"
                                  "origin: [0.0, 0.0, 0.0]\n"
                                  "negate: 0\n"
                                  "occupied_thresh: 0.65\n"
                                  "free_thresh: 0.196\n")
                           .arg(yamlQuoted(imageName));
    // Map servers ignore keys they do not know; the e-cubes are what a rover
    // drives to, not around.
    QString cubes;
    for (const PlacedObject &object : placed) {
        if (object.kind != Kind::Cube)
            continue;
        const QString name = yamlQuoted(object.name);
        cubes += QStringLiteral("  - {name: \"%1\", x: %2, y: %3}\n").arg(name, inMetres(object.x), inMetres(object.y));
    }
    yaml += cubes.isEmpty() ? QStringLiteral("e_cubes: []\n") : QStringLiteral("e_cubes:\n") + cubes;
    map.yaml = yaml.toUtf8();
    return map;
}
