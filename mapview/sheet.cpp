/*
 * Turns a table's objects into a printed document: a map of the track to scale, a list of what the
 * map could not name, and a table of coordinates. sheetContent() reads the objects and settles
 * scale and orientation; the PDF and the printer path both hand its result to paintPages(), which
 * builds one Sheet on a painter already begun. Sheet works in millimetres from the paper's top
 * left corner. Its layOut() has to run first, because the drawing steps take their outlines,
 * labels, list and page count from it; then track(), legendPages() and table() append their pages
 * in that order.
 */
#include "mapview/sheet.h"

#include "mapview/fonts.h"
#include "mapview/labelplacement.h"
#include "mapview/outline.h"
#include "table/failure.h"
#include "table/intconv.h"
#include "table/mapchecks.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPagedPaintDevice>
#include <QPdfWriter>

#include <cmath>
#include <optional>
#include <tuple>
#include <vector>

namespace {

// The page's parts, in mm.
constexpr qreal Margin = 10;       // on every side, at least
constexpr qreal TopBand = 16;      // the title and the stated scale
constexpr qreal LeftBand = 10;     // the metre labels left of the track
constexpr qreal RightBand = 4;     // room for the last bottom label's half
// The metre labels take the strip from 1.5 to 6.5 mm under the track and the bases' names start at
// 6.5 mm, so moving either means checking the other and this height.
constexpr qreal BelowTrack = 11;   // the metre labels below it, and the bases' names
constexpr qreal ScaleBlock = 20;   // how to print, and the bar to check it by
constexpr qreal FooterBand = 6;    // file, date and page number
constexpr qreal LineHeight = 5.5;  // of the table
constexpr qreal LegendRow = 3.2;   // of the list beside the map
constexpr qreal LegendColumn = 45; // its columns' width
constexpr qreal CheckBar = 100;    // the scale bar's length on paper
constexpr int CmPerMetre = 100;
// Whole-number division: the last grid line falls on the track's far edge only while TrackSize is
// a multiple of 100.
constexpr int Metres = TrackSize / CmPerMetre;

// From the bottom corner at x = cornerX to the object's centre, in whole
// centimetres, as a tape held at the corner reads it.
qint32 cornerDistance(const PlacedObject &entry, qint32 cornerX)
{
    // The subtraction is done in double, so far-off coordinates cannot overflow 32 bits. An object
    // at (300, 400) is 500 cm from the left corner and, with cornerX at 800, hypot(-500, 400) =
    // 640.3, so 640 cm from the right one.
    return qint32(std::llround(std::hypot(double(entry.x) - cornerX, double(entry.y))));
}

QSizeF paperSize(QPageSize::PageSizeId paper, bool landscape)
{
    const QSizeF size = QPageSize(paper).size(QPageSize::Millimeter);
    return landscape ? size.transposed() : size;
}

// The track's side on paper in mm: TrackSize is in cm, hence the factor 10. The 8 m track at 1:50
// gives 8000 / 50 = 160 mm.
qreal trackSide(int scale)
{
    return TrackSize * 10.0 / scale;
}

// Adds up the page's parts: the track needs 34 mm more than its side across and 73 mm more down.
// On upright A4 (210 x 297 mm) 1:50 needs 194 x 233 and fits, while 1:40 needs 234 x 273 and is
// too wide. A part that grows must grow in the constants, or it passes this test and overlaps its
// neighbour.
bool fitsPage(QSizeF page, int scale)
{
    const qreal side = trackSide(scale);
    return 2 * Margin + LeftBand + side + RightBand <= page.width()
            && 2 * Margin + TopBand + side + BelowTrack + ScaleBlock + FooterBand <= page.height();
}

// One rendering of the sheet. It keeps references to the device and the painter, so both must
// outlive it, and the painter must be active before construction because the constructor scales
// it. That scaling adds to whatever the painter has, so a painter takes one Sheet per begin().
class Sheet
{
public:
    Sheet(QPagedPaintDevice &writer, QPainter &painter, const QString &title, const SheetOptions &options, int scale,
          QSizeF page)
        : m_writer(writer), m_painter(painter), m_title(title), m_options(options), m_scale(scale), m_size(page)
    {
        // Device dots per millimetre, about 23.6 at 600 dpi. It is read once here, so the device's
        // resolution has to be final by now.
        m_mm = writer.logicalDpiX() / 25.4;
        painter.scale(m_mm, m_mm);
    }

    // Lays out the map page and counts the pages before any is drawn, so
    // that each can say "N / M".
    void layOut(const QVector<PlacedObject> &entries)
    {
        // Both passes over the objects are needed: the first blocks every outline in the room, and
        // only then does the second place names, so a name cannot land on an object that comes
        // later in the table.
        const qreal side = trackSide(m_scale);
        m_track = QRectF(Margin + LeftBand, Margin + TopBand, side, side);
        const qreal perCm = side / TrackSize;
        // From track centimetres to page millimetres. Y is turned over, since it grows upward on
        // the track and downward on the page: at 1:50 a centimetre is 0.2 mm, and y = 100 lies 20
        // mm above the track's bottom edge.
        const auto at = [&](qreal x, qreal y) { return QPointF(m_track.left() + x * perCm, m_track.bottom() - y * perCm); };

        Room room(m_track.adjusted(0.3, 0.3, -0.3, -0.3));
        struct Drawn
        {
            // Points into the caller's entries, which stay unchanged while layOut() runs.
            const PlacedObject *entry;
            Outline outline;
            QRectF box;
        };
        std::vector<Drawn> drawn;
        // Objects whose centre is off the track go through here too: their outline is kept and
        // blocks room, and track() clips it, so the part that reaches onto the track is still
        // drawn, though without a label.
        for (const PlacedObject &entry : entries) {
            const Outline outline = outlineOf(entry);
            const qint64 h = outline.half;
            const QRectF box = QRectF(at(qreal(entry.x) - h, qreal(entry.y) + h), at(qreal(entry.x) + h, qreal(entry.y) - h))
                                       .normalized();
            drawn.push_back({ &entry, outline, box });
            m_outlines.push_back({ outline.shape, box });
            // Blocked with 0.3 mm to spare on every side, to keep names from touching the outline.
            room.block(box.adjusted(-0.3, -0.3, 0.3, 0.3));
        }
        // The bases' names under the bottom corners, where the map has them,
        // clear of the objects and their names.
        const QFontMetricsF baseMetrics(font(8, true), &m_writer);
        for (int corner = 0; corner < 2; ++corner) {
            const QString name = corner ? QStringLiteral("BÉTA MARSBÁZIS") : QStringLiteral("ALFA MARSBÁZIS");
            const QSizeF size(baseMetrics.horizontalAdvance(name), baseMetrics.height());
            const qreal x = corner ? m_track.right() - size.width() : m_track.left();
            m_bases.push_back({ name, QRectF(QPointF(x, m_track.bottom() + 6.5), size), std::nullopt });
        }
        room.outlinesDone();

        // Measured on the writer with the reduced size font() gives, so widths and heights come
        // out in millimetres, the unit of the room and the boxes.
        const QFontMetricsF labels(font(labelPoints()), &m_writer);
        const auto sizeOf = [&](const QString &text) {
            return QSizeF(labels.horizontalAdvance(text), labels.height());
        };
        // Counts only the objects that fall back to a number, so the numbers run 1, 2, 3 in table
        // order without gaps.
        int number = 0;
        for (const Drawn &object : drawn) {
            const PlacedObject &entry = *object.entry;
            if (!onTrack(entry.x, entry.y)) {
                m_offTrack << QStringLiteral("%1 (%2, %3)").arg(entry.name, integerText(entry.x), integerText(entry.y));
                continue;
            }
            // Where the cluster leaves no room for the name, a number it is
            // listed under beside the map.
            std::optional<Label> label = placeLabel(room, object.box, entry.name, sizeOf(entry.name), 5);
            if (!label) {
                const QString mark = QString::number(++number);
                label = placeLabel(room, object.box, mark, sizeOf(mark), 1e9);
                // Last resort when even the number finds no place: its rectangle starts at the
                // object's centre, overlapping or not, so that every entry in the numbered list
                // has its mark on the map.
                if (!label)
                    label = Label{ mark, QRectF(object.box.center(), sizeOf(mark)), std::nullopt };
                m_numbered << QStringLiteral("%1  %2").arg(mark, entry.name);
            }
            // Blocks the label just placed, so that the following ones keep clear of it; earlier
            // objects in the table therefore get first choice.
            room.block(label->rect);
            if (label->leader)
                room.addLeader(*label->leader);
            m_labels.push_back(*label);
        }

        // Needs m_numbered and m_offTrack complete, and sets m_legendPages, which the page count
        // below adds in.
        layOutLegend();
        // One line is set aside for the header row repeated on each table page. Upright A4 leaves
        // 297 - 20 - 6 - 5.5 = 265.5 mm, which is 48 rows of 5.5 mm.
        const qreal rowsRoom = m_size.height() - 2 * Margin - FooterBand - LineHeight;
        m_rowsPerPage = std::max(1, int(rowsRoom / LineHeight));
        // Rounds up: 100 objects at 48 rows a page give (100 + 47) / 48 = 3 pages. An empty table
        // still counts one, matching the header-only page table() makes for it.
        const int tablePages = std::max<int>(1, int((entries.size() + m_rowsPerPage - 1) / m_rowsPerPage));
        m_pages = 1 + m_legendPages + tablePages;
    }

    // Draws on the device's first page, which exists once the painter has begun, so there is no
    // newPage() here.
    void track()
    {
        m_painter.setPen(Qt::black);
        m_painter.setFont(font(12, true));
        m_painter.drawText(QRectF(Margin, Margin, m_size.width() - 2 * Margin, 7), Qt::AlignLeft | Qt::AlignTop,
                           m_title);
        m_painter.setFont(font(9));
        // Paper millimetres per metre of track, stated without decimals when whole: 20 at 1:50,
        // but 13.3 at 1:75.
        const qreal metre = trackSide(m_scale) / Metres;
        m_painter.drawText(QRectF(Margin, Margin + 7, m_size.width() - 2 * Margin, 6), Qt::AlignLeft | Qt::AlignTop,
                           QStringLiteral("Méretarány 1:%1 (1 m a pályán = %2 mm a papíron)")
                                   .arg(m_scale)
                                   .arg(QString::number(metre, 'f', metre == std::floor(metre) ? 0 : 1)));

        const qreal perCm = m_track.width() / TrackSize;
        const auto at = [&](qreal x, qreal y) { return QPointF(m_track.left() + x * perCm, m_track.bottom() - y * perCm); };
        m_painter.setFont(font(8));
        for (int m = 0; m <= Metres; ++m) {
            // The remainder is 0 for the first and last line alone, which makes the track's border
            // heavier than the grid inside it.
            m_painter.setPen(QPen(QColor(170, 170, 170), m % Metres ? 0.15 : 0.4));
            const qreal offset = m * CmPerMetre;
            m_painter.drawLine(at(offset, 0), at(offset, TrackSize));
            m_painter.drawLine(at(0, offset), at(TrackSize, offset));
            // The metre lines in centimetres, as the table gives X and Y;
            // the origin corner says "0,0" itself.
            m_painter.setPen(Qt::black);
            const QString label = QString::number(m * CmPerMetre);
            m_painter.drawText(QRectF(at(offset, 0) + QPointF(-8, 1.5), QSizeF(16, 5)), Qt::AlignCenter, label);
            if (m > 0)
                m_painter.drawText(QRectF(at(0, offset) + QPointF(-LeftBand, -2.5), QSizeF(LeftBand - 1.5, 5)),
                                   Qt::AlignRight | Qt::AlignVCenter, label);
        }
        // A tick every 10 cm on every edge, inward, longer every 50 cm.
        m_painter.setPen(QPen(Qt::black, 0.2));
        for (int cm = 0; cm <= TrackSize; cm += 10) {
            // A tick's length is fixed in paper millimetres, but at() takes centimetres, hence the
            // division: at 1:50 the 1 mm tick becomes 5 cm of track and the 2 mm one 10 cm.
            const qreal length = (cm % 50 ? TickShort : TickLong) / perCm;
            m_painter.drawLine(at(cm, 0), at(cm, length));
            m_painter.drawLine(at(cm, TrackSize), at(cm, TrackSize - length));
            m_painter.drawLine(at(0, cm), at(length, cm));
            m_painter.drawLine(at(TrackSize, cm), at(TrackSize - length, cm));
        }
        // The origin and the far corner, as the window's corner labels name them.
        m_painter.setFont(font(8, true));
        m_painter.drawText(QRectF(at(0, 0) + QPointF(-LeftBand, -2.5), QSizeF(LeftBand - 1.5, 5)),
                           Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0,0"));
        m_painter.drawText(QRectF(at(TrackSize, TrackSize) + QPointF(-30, -5), QSizeF(30, 4.5)),
                           Qt::AlignRight | Qt::AlignBottom, QStringLiteral("800,800"));
        for (const Label &base : m_bases)
            m_painter.drawText(base.rect, Qt::AlignLeft | Qt::AlignVCenter, base.text);

        // The clip cuts outlines and labels at the track's edge. It must be undone before the
        // scale block, list and footer, which all lie outside the track.
        m_painter.save();
        m_painter.setClipRect(m_track);
        for (const auto &[shape, box] : m_outlines)
            paintOutline(m_painter, shape, box, 0.25);
        m_painter.setFont(font(labelPoints()));
        for (const Label &label : m_labels) {
            // The leader goes down before its own text, so the text stays on top where they meet.
            if (label.leader) {
                m_painter.setPen(QPen(QColor(90, 90, 90), 0.12));
                m_painter.drawLine(*label.leader);
            }
            m_painter.setPen(Qt::black);
            m_painter.drawText(label.rect, Qt::AlignLeft | Qt::AlignVCenter, label.text);
        }
        m_painter.restore();

        scaleBlock();
        legendPart(0);
        footer(1);
    }

    void legendPages()
    {
        for (int page = 1; page <= m_legendPages; ++page) {
            m_writer.newPage();
            legendPart(page);
            footer(1 + page);
        }
    }

    // Starts a new page for every m_rowsPerPage entries and repeats the header on it. Off-track
    // objects are listed like the others.
    void table(const QVector<PlacedObject> &entries)
    {
        // With the two tape columns added, the headers must match both the six widths and the six
        // cells given for each object, because row() looks up a width for every cell without
        // checking.
        QStringList headers = ObjectTable::headerTexts();
        for (int column = ObjectTable::X; column < ObjectTable::ColumnCount; ++column)
            headers[column] += QStringLiteral(" (cm)");
        // Two tapes from the two bottom corners meet at the object.
        headers << QStringLiteral("bal saroktól") << QStringLiteral("jobb saroktól");
        // In mm; they add up to 190, the width of upright A4 between its margins.
        const qreal widths[] = { 46, 24, 24, 24, 36, 36 };
        int page = 1 + m_legendPages;
        // The test for 0 lets an empty table through once, so that its header page is made and "N
        // / M" comes out right.
        for (int first = 0; first == 0 || first < entries.size(); first += m_rowsPerPage) {
            m_writer.newPage();
            footer(++page);
            qreal y = Margin;
            row(headers, widths, y, true);
            for (int i = first; i < std::min<int>(first + m_rowsPerPage, int(entries.size())); ++i) {
                y += LineHeight;
                const PlacedObject &entry = entries[i];
                row({ entry.name, integerText(entry.x), integerText(entry.y), integerText(entry.r),
                      integerText(cornerDistance(entry, 0)), integerText(cornerDistance(entry, TrackSize)) },
                    widths, y, false);
            }
        }
    }

private:
    // Object names: 8 pt at 1:50 on A4, growing and shrinking with the
    // track's side on paper, never under 6 pt.
    qreal labelPoints() const { return std::max(6.0, 8.0 * trackSide(m_scale) / 160); }
    // The edge ticks, in mm: every 10 cm, and every 50 cm.
    static constexpr qreal TickShort = 1;
    static constexpr qreal TickLong = 2;

    // A font of so many points on the paper. Qt sizes a font by the device's
    // resolution and then applies the painter's scale to millimetres, so the
    // size is given smaller by that scale.
    QFont font(qreal points, bool bold = false) const
    {
        // The size passed to sansFont() is replaced on the next line. For 8 pt at 600 dpi that is
        // 8 / 23.6 = 0.34 pt, which the painter's scale brings back to 8 pt on paper.
        QFont font = sansFont(11);
        font.setPointSizeF(points / m_mm);
        font.setBold(bold);
        return font;
    }

    // Everything here has to stay within ScaleBlock: the last line of text ends 19 mm below top, 9
    // to the bar and 10 more under it, out of the 20 reserved.
    void scaleBlock()
    {
        const qreal top = m_track.bottom() + BelowTrack;
        const qreal left = m_track.left();
        m_painter.setPen(Qt::black);
        m_painter.setFont(font(7));
        m_painter.drawText(QRectF(left, top, m_size.width() - left - Margin, 4), Qt::AlignLeft | Qt::AlignTop,
                           QStringLiteral("Nyomtatás tényleges méretben (100 %), oldalhoz igazítás nélkül."));
        // The bar, with a tick every metre of the track it spans.
        const qreal bar = top + 9;
        m_painter.setPen(QPen(Qt::black, 0.4));
        m_painter.drawLine(QPointF(left, bar), QPointF(left + CheckBar, bar));
        const qreal metre = trackSide(m_scale) / Metres;
        m_painter.setFont(font(6));
        // The small tolerance keeps a tick that should fall exactly on the bar's end from being
        // lost to rounding, as at 1:30, where three metres make 100 mm. At 1:50 the ticks run from
        // 0 to 5 m; at 1:75 they stop at 7 m, 93.3 mm along.
        for (int m = 0; m * metre <= CheckBar + 1e-9; ++m) {
            const qreal x = left + m * metre;
            m_painter.setPen(QPen(Qt::black, 0.3));
            m_painter.drawLine(QPointF(x, bar - 1.5), QPointF(x, bar));
            m_painter.drawText(QRectF(x - 5, bar - 5.2, 10, 3.4), Qt::AlignCenter, QStringLiteral("%1 m").arg(m));
        }
        // The end mark is drawn apart from the metre ticks and crosses the bar, since at many
        // scales no metre ends there.
        m_painter.drawLine(QPointF(left + CheckBar, bar - 1.5), QPointF(left + CheckBar, bar + 1.5));
        m_painter.setFont(font(7));
        m_painter.drawText(QRectF(left, bar + 1.5, m_size.width() - left - Margin, 4), Qt::AlignLeft | Qt::AlignTop,
                           QStringLiteral("Ellenőrzés: ez a vonal %1 mm hosszú, ha a lap pontos méretben készült.")
                                   .arg(CheckBar));
        // How to read a place off the field with a tape.
        m_painter.drawText(QRectF(left, bar + 6, m_size.width() - left - Margin, 4), Qt::AlignLeft | Qt::AlignTop,
                           QStringLiteral("X →: cm a bal széltől jobbra; Y ↑: cm az alsó széltől felfelé; "
                                          "0,0 a bal alsó sarok (ALFA MARSBÁZIS)."));
    }

    // The list beside the map: numbered objects, then those off the track,
    // in columns over the free room of the map page and of pages after it.
    struct LegendLine
    {
        QString text;
        bool heading;
        // 0 for the map page, from 1 for the list's own pages; legendPart() picks its lines by
        // this.
        int page;
        QPointF at;
    };

    // Fills columns from top to bottom, region by region: first beside the track if at least 35 mm
    // is free there, then under the scale block, then whole pages. On upright A4 at 1:50 only 13
    // mm is left beside the track, so the list starts below, in 64 x 190 mm: 4 columns of 20
    // lines, 80 in all, before a page is added.
    void layOutLegend()
    {
        QVector<std::pair<QString, bool>> lines;
        if (!m_numbered.isEmpty()) {
            lines.append({ QStringLiteral("Számozott objektumok"), true });
            for (const QString &line : m_numbered)
                lines.append({ line, false });
        }
        if (!m_offTrack.isEmpty()) {
            lines.append({ QStringLiteral("A pályán kívül"), true });
            for (const QString &line : m_offTrack)
                lines.append({ line, false });
        }
        QVector<QRectF> regions;
        const qreal besideLeft = m_track.right() + RightBand + 3;
        if (m_size.width() - Margin - besideLeft >= 35)
            regions << QRectF(besideLeft, m_track.top(), m_size.width() - Margin - besideLeft, m_track.height());
        const qreal belowTop = m_track.bottom() + BelowTrack + ScaleBlock;
        const qreal belowBottom = m_size.height() - Margin - FooterBand;
        // Less height than two lines is not used, as a heading there would have nothing under it.
        if (belowBottom - belowTop >= 2 * LegendRow)
            regions << QRectF(Margin, belowTop, m_size.width() - 2 * Margin, belowBottom - belowTop);
        const QRectF fullPage(Margin, Margin, m_size.width() - 2 * Margin, m_size.height() - 2 * Margin - FooterBand);

        int region = 0, page = 0;
        qreal x = 0, y = 0;
        const auto startRegion = [&] {
            const QRectF &r = page == 0 ? regions[region] : fullPage;
            x = r.left();
            y = r.top();
        };
        const auto current = [&]() -> QRectF { return page == 0 ? regions[region] : fullPage; };
        // With no free region on the map page the list begins on page 1. This must come before
        // startRegion(), which would otherwise index the empty regions.
        if (regions.isEmpty())
            page = 1;
        if (!lines.isEmpty())
            startRegion();
        for (const auto &[text, heading] : lines) {
            // The tolerance allows for the error that repeated adding of 3.2 builds up, so a line
            // that ends exactly on the region's bottom still goes in.
            if (y + LegendRow > current().bottom() + 1e-9) {
                x += LegendColumn;
                y = current().top();
                // The width is tested only when moving on to a further column, so a region between
                // 35 and 45 mm wide still takes its first one.
                if (x + LegendColumn > current().right() + 1e-9 && x > current().left()) {
                    // Regions are used up only on the map page; from page 1 on, each step is to
                    // another full page.
                    if (page == 0 && region + 1 < regions.size()) {
                        ++region;
                    } else {
                        ++page;
                    }
                    startRegion();
                }
            }
            m_legend.push_back({ text, heading, page, QPointF(x, y) });
            y += LegendRow;
        }
        // Page numbers never go down along the list, so the last line holds the highest. It is 0
        // when there is no list or all of it fits on the map page.
        m_legendPages = m_legend.empty() ? 0 : m_legend.back().page;
    }

    void legendPart(int page)
    {
        m_painter.setPen(Qt::black);
        for (const LegendLine &line : m_legend) {
            if (line.page != page)
                continue;
            m_painter.setFont(font(6, line.heading));
            m_painter.drawText(QRectF(line.at, QSizeF(LegendColumn - 2, LegendRow)), Qt::AlignLeft | Qt::AlignVCenter,
                               line.text);
        }
    }

    // Title, print date and page number share one band, set left, centred and right. The band is 4
    // mm high in the 6 mm reserved, which leaves 2 mm clear above it. m_pages must be final, so
    // layOut() comes before any footer.
    void footer(int page)
    {
        m_painter.setPen(Qt::black);
        m_painter.setFont(font(7));
        const QRectF band(Margin, m_size.height() - Margin - 4, m_size.width() - 2 * Margin, 4);
        m_painter.drawText(band, Qt::AlignLeft | Qt::AlignBottom, m_title);
        m_painter.drawText(band, Qt::AlignHCenter | Qt::AlignBottom,
                           QStringLiteral("nyomtatva %1").arg(m_options.printed.toString(Qt::ISODate)));
        m_painter.drawText(band, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("%1 / %2").arg(page).arg(m_pages));
    }

    // Draws one line of the table with its top at y. The first cell is set left and the numbers
    // right, each 3 mm short of its column's width to keep neighbours apart.
    void row(const QStringList &cells, const qreal *widths, qreal y, bool bold)
    {
        m_painter.setFont(font(10, bold));
        // Set again for each row, because the rule drawn at the end of the previous one leaves the
        // pen grey.
        m_painter.setPen(Qt::black);
        qreal x = Margin;
        for (int column = 0; column < cells.size(); ++column) {
            const Qt::Alignment align = (column ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            m_painter.drawText(QRectF(x, y, widths[column] - 3, LineHeight), align, cells[column]);
            x += widths[column];
        }
        m_painter.setPen(QPen(QColor(190, 190, 190), 0.15));
        m_painter.drawLine(QPointF(Margin, y + LineHeight), QPointF(x, y + LineHeight));
    }

    QPagedPaintDevice &m_writer;
    QPainter &m_painter;
    QString m_title;
    SheetOptions m_options;
    int m_scale;
    QSizeF m_size;
    qreal m_mm = 1;
    QRectF m_track;
    std::vector<std::pair<Outline::Shape, QRectF>> m_outlines;
    std::vector<Label> m_labels;
    std::vector<Label> m_bases;
    QStringList m_numbered;
    QStringList m_offTrack;
    std::vector<LegendLine> m_legend;
    int m_legendPages = 0;
    int m_rowsPerPage = 1;
    int m_pages = 1;
};

} // namespace

// The order matters: sheetLayout() takes the first scale that fits, so the list has to run from
// the largest drawing to the smallest.
QVector<int> roundSheetScales()
{
    return { 20, 25, 30, 40, 50, 75, 100 };
}

bool sheetScaleFits(QPageSize::PageSizeId paper, int scale)
{
    return fitsPage(paperSize(paper, false), scale) || fitsPage(paperSize(paper, true), scale);
}

namespace {

// The scale the sheet is drawn at, and whether the page lies.
std::pair<int, bool> sheetLayout(const SheetOptions &options)
{
    // A scale of 0 asks for a choice, and stays 0 when no round scale fits, which the check below
    // turns into a Failure.
    int scale = options.scale;
    if (scale == 0) {
        for (const int round : roundSheetScales()) {
            if (sheetScaleFits(options.paper, round)) {
                scale = round;
                break;
            }
        }
    }
    // The sign is tested on its own because fitsPage() would accept a negative scale: -50 gives a
    // side of -160 mm, which fits any paper.
    if (scale <= 0 || !sheetScaleFits(options.paper, scale))
        throw Failure(QStringLiteral("the track does not fit the paper at 1:%1").arg(scale));
    // Upright unless only lying the page takes this scale.
    return { scale, !fitsPage(paperSize(options.paper, false), scale) };
}

// The pages on a device whose layout is set, with the painter begun on it.
void paintPages(QPagedPaintDevice &device, QPainter &painter, const SheetContent &content, const QString &title,
                const SheetOptions &options)
{
    // Scale and orientation come from content, not from options, and their fit is not tested
    // again. The options must therefore name the same paper the content was made for.
    Sheet sheet(device, painter, title, options, content.scale, paperSize(options.paper, content.landscape));
    sheet.layOut(content.objects);
    sheet.track();
    sheet.legendPages();
    sheet.table(content.objects);
}

void setSheetPage(QPagedPaintDevice &device, const SheetOptions &options, bool landscape)
{
    QPageLayout layout(QPageSize(options.paper), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
    // The painter's origin is the paper's corner, whatever margins a printer keeps.
    layout.setMode(QPageLayout::FullPageMode);
    device.setPageLayout(layout);
}

} // namespace

SheetContent sheetContent(const ObjectTable &table, const SheetOptions &options)
{
    SheetContent content;
    // Settled before the table is read, so a scale that does not fit is reported ahead of any bad
    // cell.
    std::tie(content.scale, content.landscape) = sheetLayout(options);
    forEachPlacedObject(table, [&](const PlacedObject &object) { content.objects.append(object); });
    return content;
}

void setSheetPage(QPagedPaintDevice &device, const SheetContent &content, const SheetOptions &options)
{
    setSheetPage(device, options, content.landscape);
}

bool paintBuildersSheet(QPagedPaintDevice &device, const SheetContent &content, const QString &title,
                        const SheetOptions &options)
{
    // Set before begin(), so that the first page already has the sheet's paper and orientation.
    // The resolution is left as the device has it; Sheet reads it from there.
    setSheetPage(device, options, content.landscape);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    paintPages(device, painter, content, title, options);
    return painter.end();
}

QByteArray buildersSheet(const ObjectTable &table, const QString &title, const SheetOptions &options)
{
    return buildersSheet(sheetContent(table, options), title, options);
}

QByteArray buildersSheet(const SheetContent &content, const QString &title, const SheetOptions &options)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The writer puts its output into bytes through this buffer, so both are declared outside the
    // block and outlive the writer.
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        setSheetPage(writer, options, content.landscape);
        // Has to precede paintPages(), where Sheet derives its millimetre scale from the writer's
        // resolution.
        writer.setResolution(600);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("terkep"));
        // Declared after the writer, so that when an exception leaves the block the painter is
        // destroyed first, while its device still exists.
        QPainter painter;
        if (!painter.begin(&writer))
            throw Failure(QStringLiteral("the PDF could not be started"));
        paintPages(writer, painter, content, title, options);
        // Ending the painter completes the document, so bytes is returned only after this has
        // succeeded.
        if (!painter.end())
            throw Failure(QStringLiteral("the PDF could not be finished"));
    }
    return bytes;
}
