#pragma once

#include "mapview/maptool.h"

#include <QMetaObject>
#include <QString>
#include <QtGlobal>
#include <optional>

class MapPicture;

// Stands between the table's current row and the map: frames the row's
// object on the picture where the map shows it, and moves it by whole
// centimetres through the document. Moves of one row that follow each other
// with nothing between them are one step of the history.
class CurrentObjectTool : public MapTool
{
public:
    CurrentObjectTool(Session &session, MapPicture &picture);
    ~CurrentObjectTool();

    // The table's current row (1..198), or none.
    void setRow(std::optional<int> row);
    // The map was drawn again: the frame is checked against the row as it is now.
    void refresh() { frame(); }
    // Moves the row's object columns to the right and up centimetres up, X
    // kept within 0..799 and Y within 1..800 (what lies outside moves only
    // inward). Nothing moves on a display or while the help text is shown.
    void nudge(int columns, int up);
    // What a screen reader is told of the frame: "Kijelölve: szikla 7, X
    // 150, Y 240" as the map shows it, or nothing.
    QString description() const;

private:
    void frame();

    MapPicture &m_picture;
    std::optional<int> m_row;
    // Moves join while the series lasts: a row change, or any other step,
    // undo or redo, begins another.
    quint64 m_series = 0;
    bool m_moving = false;
    QMetaObject::Connection m_history;
    QMetaObject::Connection m_saves;
};
