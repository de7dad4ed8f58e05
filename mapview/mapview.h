#pragma once

#include "table/objecttable.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <optional>

// The map picture shown by the window, its two off-screen copies and the
// pointer state. Map point (x, y) is picture column x, row 800 - y.
class MapView
{
public:
    static constexpr int Size = 800;
    static QColor sand() { return QColor(255, 190, 105); }
    static QColor rockColour() { return QColor(0, 0, 0); }
    static QColor cubeColour() { return QColor(128, 128, 128); }
    static QColor crosshairColour() { return QColor(255, 0, 0); }

    MapView();

    // Writes the two base names on the picture and keeps the result as background.
    void prepareBackground(const QFont &font, const QColor &textColour);

    // Draws every rock and e-cube of the table on a fresh copy of the
    // background. A cell that is no integer throws Failure and leaves mapcache
    // as it was; the picture then shows the rows drawn before it.
    void maprajzol(const ObjectTable &table);

    // Copies mapcache onto the picture.
    void restore();

    struct MoveResult
    {
        std::optional<QString> objektum; // the label's new text, if it changes
        std::optional<QString> failure;  // the message of a cell that stopped the hit test
        bool reportFailure = false;      // false when the same failure was already shown
    };
    // A pointer move over picture column c, row w.
    MoveResult moveOverMap(const ObjectTable &table, int c, int w);

    // A pointer move over the bare window surface at client position (x, y).
    // Returns whether the picture was restored.
    bool moveOverWindow(int x, int y);

    // Any edit of the table may mend the cell that failed, so the next
    // failure is shown again.
    void tableChanged() { m_shownMoveFailure.reset(); }

    QImage picture;
    QImage background;
    QImage mapcache;
    qint32 mapx = 0;
    qint32 mapy = 0;
    bool restored = false;

private:
    std::optional<QString> m_shownMoveFailure;
};
