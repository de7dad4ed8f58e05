/*
 * Walks the entry rows once, gathers warnings into a report, then takes the rock and cube totals
 * from countKinds. One row can yield several findings, since the position, name and diameter tests
 * run independently.
 */
#include "table/mapchecks.h"

#include "table/intconv.h"

#include <QHash>

MapReport checkMap(const ObjectTable &table)
{
    MapReport report;
    QHash<QString, int> firstRow;
    table.forEachEntry([&](int row, const QString &name) {
        const auto find = [&](const QString &text, bool offTrack = false) {
            report.findings.append({ row, name, text, offTrack });
        };
        // All three cells are read before any test, so a cell that is no integer ends the whole
        // check without a report.
        const qint32 x = readCell(table, ObjectTable::X, row);
        const qint32 y = readCell(table, ObjectTable::Y, row);
        const qint32 r = readCell(table, ObjectTable::R, row);
        if (!onTrack(x, y))
            find(QStringLiteral("its centre (%1, %2) lies off the %3 x %3 track").arg(x).arg(y).arg(TrackSize), true);
        // Only the first row of a name is stored, so a third copy also points to the first.
        if (const auto first = firstRow.constFind(name); first != firstRow.constEnd())
            find(QStringLiteral("the same name as record %1").arg(*first));
        else
            firstRow.insert(name, row);
        if (isRock(name)) {
            if (r == 0)
                find(QStringLiteral("a rock of diameter 0"));
        } else if (isCube(name)) {
            if (r != CubeDiameter)
                find(QStringLiteral("an e-cube of diameter %1, not %2").arg(r).arg(CubeDiameter));
        }
    });
    const KindCounts counts = countKinds(table);
    report.rocks = counts.rocks;
    report.cubes = counts.cubes;
    return report;
}
