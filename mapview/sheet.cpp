#include "mapview/sheet.h"

#include "mapview/fonts.h"
#include "mapview/mapstate.h"
#include "mapview/outline.h"
#include "table/failure.h"
#include "table/intconv.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include <optional>

namespace {

constexpr qreal Margin = 15;      // mm, on every side
constexpr int CmPerMetre = 100;
constexpr int Metres = TrackSize / CmPerMetre; // the track's side
constexpr qreal LineHeight = 5.5; // mm, of the table

struct Entry
{
    QString name;
    qint32 x, y, r;
};


class Sheet
{
public:
    Sheet(QPdfWriter &writer, QPainter &painter) : m_writer(writer), m_painter(painter)
    {
        const QRectF page = writer.pageLayout().paintRectPixels(writer.resolution());
        m_mm = writer.resolution() / 25.4;
        m_size = QSizeF(page.width() / m_mm, page.height() / m_mm);
        painter.scale(m_mm, m_mm);
    }

    void track(const QVector<Entry> &entries, const QString &title)
    {
        m_painter.setFont(sheetFont(14));
        m_painter.drawText(QPointF(Margin, Margin), title);
        // The square as large as the page lets it be, below the title.
        const qreal side = std::min(m_size.width() - 2 * Margin - 10, m_size.height() - 2 * Margin - 25);
        const QRectF field(Margin + 10, Margin + 10, side, side);
        const qreal perCm = side / (Metres * CmPerMetre);
        const auto at = [&](qreal x, qreal y) { return QPointF(field.left() + x * perCm, field.bottom() - y * perCm); };

        m_painter.setFont(sheetFont(8));
        for (int metre = 0; metre <= Metres; ++metre) {
            m_painter.setPen(QPen(QColor(170, 170, 170), metre % Metres ? 0.15 : 0.4));
            const qreal offset = metre * CmPerMetre;
            m_painter.drawLine(at(offset, 0), at(offset, Metres * CmPerMetre));
            m_painter.drawLine(at(0, offset), at(Metres * CmPerMetre, offset));
            m_painter.setPen(Qt::black);
            const QString label = QStringLiteral("%1 m").arg(metre);
            m_painter.drawText(QRectF(at(offset, 0) + QPointF(-8, 1.5), QSizeF(16, 5)), Qt::AlignCenter, label);
            m_painter.drawText(QRectF(at(0, offset) + QPointF(-11, -2.5), QSizeF(9.5, 5)),
                               Qt::AlignRight | Qt::AlignVCenter, label);
        }

        m_painter.save();
        m_painter.setClipRect(field);
        m_painter.setFont(sheetFont(5));
        for (const Entry &entry : entries) {
            const auto outline = outlineOf(entry.name, [&](int column) {
                return column == ObjectTable::X ? entry.x : column == ObjectTable::Y ? entry.y : entry.r;
            });
            if (!outline)
                continue;
            const qint64 h = outline->half;
            const QRectF box = QRectF(at(entry.x - h, entry.y + h), at(entry.x + h, entry.y - h)).normalized();
            if (outline->shape == Outline::Circle) {
                m_painter.setPen(QPen(MapState::rockColour(), 0.25));
                m_painter.drawEllipse(box);
            } else {
                m_painter.setPen(QPen(MapState::cubeColour(), 0.25));
                m_painter.drawRect(box);
            }
            m_painter.setPen(Qt::black);
            m_painter.drawText(at(entry.x + std::abs(h), entry.y) + QPointF(0.8, 1), entry.name);
        }
        m_painter.restore();
    }

    void table(const QVector<Entry> &entries)
    {
        QStringList headers = ObjectTable::headerTexts();
        for (int column = ObjectTable::X; column < ObjectTable::ColumnCount; ++column)
            headers[column] += QStringLiteral(" (cm)");
        const qreal widths[] = { 60, 30, 30, 30 };
        qreal y = m_size.height(); // a new page first
        for (int i = -1; i < entries.size(); ++i) {
            if (y + LineHeight > m_size.height() - Margin) {
                m_writer.newPage();
                y = Margin;
                row(headers, widths, y, true);
                y += LineHeight;
            }
            if (i < 0)
                continue;
            const Entry &entry = entries[i];
            row({ entry.name, integerText(entry.x), integerText(entry.y), integerText(entry.r) }, widths, y, false);
            y += LineHeight;
        }
    }

private:
    // A font of so many points on the paper. Qt sizes a font by the device's
    // resolution and then applies the painter's scale to millimetres, so the
    // size is given smaller by that scale.
    QFont sheetFont(qreal points) const
    {
        QFont font = sansFont(11);
        font.setPointSizeF(points / m_mm);
        return font;
    }

    void row(const QStringList &cells, const qreal *widths, qreal y, bool bold)
    {
        QFont font = sheetFont(10);
        font.setBold(bold);
        m_painter.setFont(font);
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

    QPdfWriter &m_writer;
    QPainter &m_painter;
    qreal m_mm;
    QSizeF m_size;
};

} // namespace

QByteArray buildersSheet(const ObjectTable &table, const QString &title, QPageSize::PageSizeId paper)
{
    QVector<Entry> entries;
    table.forEachEntry([&](int row, const QString &name) {
        entries.append({ name, readCell(table, ObjectTable::X, row), readCell(table, ObjectTable::Y, row),
                         readCell(table, ObjectTable::R, row) });
    });
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(paper));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(600);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("terkep"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw Failure(QStringLiteral("the PDF could not be started"));
        Sheet sheet(writer, painter);
        sheet.track(entries, title);
        sheet.table(entries);
        if (!painter.end())
            throw Failure(QStringLiteral("the PDF could not be finished"));
    }
    return bytes;
}
