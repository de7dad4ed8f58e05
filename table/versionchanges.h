#pragma once

#include "table/placedobject.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <utility>
#include <vector>

// What a new version did to the one shown before it. An object is the same
// object in both when it has the same name (the file's type code); a name
// that occurs more than once is paired in table order.
struct VersionChanges
{
    // Indices into the new version.
    std::vector<int> added;
    // Where each moved or resized object was, and its index in the new version.
    std::vector<std::pair<PlacedObject, int>> moved;
    std::vector<PlacedObject> removed;

    bool nothingChanged() const { return added.empty() && moved.empty() && removed.empty(); }
    // "+2 szikla, −1 e-kocka, 1 áthelyezve", or empty when nothing changed.
    QString summary(const std::vector<PlacedObject> &now) const;
    // Each change by its object's name, as a wall lists it: "szikla 2
    // áthelyezve: 260, 520 → 300, 480", "szikla 11 eltávolítva (400, 400)",
    // "szikla 13 új: 120, 640, R 30", "e-kocka 4 átmérője 4 → 6"; past most,
    // a last line "… és még N".
    QStringList named(const std::vector<PlacedObject> &now, int most) const;
};

VersionChanges compareVersions(const std::vector<PlacedObject> &before, const std::vector<PlacedObject> &after);
