/*
 * Compares two versions of the object list and puts the result into words. compareVersions pairs
 * objects by name and sorts them into added, moved and removed; summary counts these, and named
 * spells them out line by line. Both need the same new version that was compared, because added
 * and moved hold indices into it.
 */
#include "table/versionchanges.h"

#include "table/failure.h"
#include "table/intconv.h"

#include <QHash>
#include <QStringList>
#include <deque>

VersionChanges compareVersions(const std::vector<PlacedObject> &before, const std::vector<PlacedObject> &after)
{
    // Indices wait in table order under each name. With two objects of one name before and one
    // after, the first is paired and the second counts as removed.
    QHash<QString, std::deque<int>> earlier;
    for (int i = 0; i < int(before.size()); ++i)
        earlier[before[i].name].push_back(i);
    VersionChanges changes;
    std::vector<bool> paired(before.size(), false);
    for (int i = 0; i < int(after.size()); ++i) {
        const auto found = earlier.find(after[i].name);
        // A name whose queue has been used up stays in the hash, so an empty queue also means a
        // new object.
        if (found == earlier.end() || found->empty()) {
            changes.added.push_back(i);
            continue;
        }
        const int was = found->front();
        found->pop_front();
        paired[was] = true;
        // A pair of the same shape goes into no list, which is how nothingChanged() can hold.
        if (!before[was].sameShape(after[i]))
            changes.moved.push_back({ before[was], i });
    }
    for (size_t i = 0; i < before.size(); ++i)
        if (!paired[i])
            changes.removed.push_back(before[i]);
    return changes;
}

QString VersionChanges::summary(const std::vector<PlacedObject> &now) const
{
    KindCounts plus, minus;
    // Any kind other than Rock is counted as a cube, here and for the removed ones.
    for (const int i : added)
        ++(now[i].kind == Kind::Rock ? plus.rocks : plus.cubes);
    for (const PlacedObject &object : removed)
        ++(object.kind == Kind::Rock ? minus.rocks : minus.cubes);
    QStringList parts;
    // A count of zero adds no part, so the joined text has no stray commas.
    const auto add = [&](int count, const QString &sign, const char *kind) {
        if (count > 0)
            parts << QStringLiteral("%1%2 %3").arg(sign).arg(count).arg(QLatin1String(kind));
    };
    add(plus.rocks, QStringLiteral("+"), "szikla");
    add(plus.cubes, QStringLiteral("+"), "e-kocka");
    add(minus.rocks, QStringLiteral("−"), "szikla");
    add(minus.cubes, QStringLiteral("−"), "e-kocka");
    if (!moved.empty())
        parts << QStringLiteral("%1 áthelyezve").arg(moved.size());
    return parts.join(QStringLiteral(", "));
}

QStringList VersionChanges::named(const std::vector<PlacedObject> &now, int most) const
{
    const auto at = [](const PlacedObject &object) { return QStringLiteral("%1, %2").arg(object.x).arg(object.y); };
    QStringList lines;
    for (const auto &[was, index] : moved) {
        const PlacedObject &is = now[size_t(index)];
        // Tested apart from the diameter: an object both moved and resized gets two lines, and the
        // limit below counts lines, not objects.
        if (was.x != is.x || was.y != is.y)
            lines << QStringLiteral("%1 áthelyezve: %2 → %3").arg(is.name, at(was), at(is));
        if (was.r != is.r)
            lines << QStringLiteral("%1 átmérője %2 → %3").arg(is.name).arg(was.r).arg(is.r);
    }
    for (const PlacedObject &gone : removed)
        lines << QStringLiteral("%1 eltávolítva (%2)").arg(gone.name, at(gone));
    for (const int index : added) {
        const PlacedObject &is = now[size_t(index)];
        lines << QStringLiteral("%1 új: %2, R %3").arg(is.name, at(is)).arg(is.r);
    }
    // The closing line takes one of the places: 8 lines with most 5 keep 4 and end in "… és még
    // 4". A most of 0 or less sets no limit.
    if (most > 0 && lines.size() > most) {
        const qsizetype more = lines.size() - (most - 1);
        lines = lines.mid(0, most - 1);
        lines << QStringLiteral("… és még %1").arg(more);
    }
    return lines;
}
