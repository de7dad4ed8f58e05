#pragma once

#include "mapview/mappicture.h"
#include "mapview/pointertracking.h"

// The map picture with the pointer tracked over it, as the window holds
// them, under one name for the tests that move over it and look at it.
class TrackedMap : public MapPicture
{
public:
    PointerTracking pointer{ *this };

    void moveOverMap(int column, int row) { pointer.moveOverMap(column, row); }
    void hitTest(const EntryCache &entries, const std::function<void(const QString &)> &show) const
    {
        pointer.hitTest(entries, show);
    }
    bool moveOverWindow(QPoint position, const QRect &mapArea) { return pointer.moveOverWindow(position, mapArea); }
    qint32 mapx() const { return pointer.mapx(); }
    qint32 mapy() const { return pointer.mapy(); }
    bool restored() const { return pointer.restored(); }
};
