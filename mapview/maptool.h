#pragma once

#include "table/session.h"

#include <Qt>

// What the map's tools share: the session they act through, which takes
// every change to the document as a step of its history, and when they may
// change anything at all.
class MapTool
{
public:
    MapTool(const MapTool &) = delete;
    MapTool &operator=(const MapTool &) = delete;

    // Whether the help text lies over the map: the keys reach the text then.
    void setHelpShown(bool shown) { m_helpShown = shown; }

    // What the map widget hands the active tool: the pointer over map
    // picture column and row, the keyboard cursor moved by columns and by
    // centimetres up, and a press of a button at the pointer or the cursor.
    virtual void moveTo(int, int) {}
    virtual void moveCursor(int, int) {}
    virtual void press(Qt::MouseButton) {}
    virtual void pressAtCursor(Qt::MouseButton) {}

protected:
    explicit MapTool(Session &session) : m_session(session) {}
    virtual ~MapTool() = default;

    // A display changes nothing.
    bool changesAllowed() const { return !m_session.displaying(); }
    // Nor do the keys while the help text is shown.
    bool keysAllowed() const { return changesAllowed() && !m_helpShown; }

    Session &m_session;

private:
    bool m_helpShown = false;
};
