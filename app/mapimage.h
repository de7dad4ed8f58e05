#pragma once

#include <QPointF>
#include <QRegion>
#include <QWidget>

#include <optional>

#include "mapview/mappicture.h"
#include "mapview/displayview.h"

#include <memory>

class MapTool;

// Image1: shows the map picture at a zoom (1: pixel for pixel), hands the
// pointer's moves over the map column and row under it, its presses and the
// map's keys to the active tool, and reports what they did. At a zoom other
// than 1 or on a screen of more than one device pixel per pixel it shows the
// map drawn at the screen's resolution.
class MapImage : public QWidget
{
    Q_OBJECT
public:
    MapImage(MapPicture *map, QWidget *parent);

    // The map view whose picture this shows.
    const MapPicture &map() const { return *m_map; }
    // The tool the pointer and the keys work with; none drops them.
    void setTool(MapTool *tool) { m_tool = tool; }

    qreal zoom() const { return m_zoom; }
    void setZoom(qreal zoom);
    // Where on this widget map column and row lie: the middle of their square.
    QPointF positionOf(QPoint cell) const;

    // A pointer move to position on this widget, which may come through
    // another widget: Qt gives the map's last device pixels, at a scale above
    // 1, to the widget beside it.
    void pointerAt(QPointF position);

    // A press of button at the pointer's last place on the map.
    void Image1MouseDown(Qt::MouseButton button);

    // Repaints what changed, given in picture pixels.
    void updatePicture(const QRegion &changed);

    // From now on the map is the display's, drawn to be read from afar,
    // with what the latest version changed marked.
    void showOnDisplay(const std::vector<PlacedObject> &objects, const VersionChanges &changes);
    // The display's picture, once showOnDisplay made it one.
    const DisplayView *displayView() const { return m_displayView.get(); }

signals:
    // The tool took a pointer move to map column and row.
    void moved(int column, int row);
    // The display's names were placed anew at another size.
    void displayLaidOut();
    // The keyboard: the tool moved its cursor (an arrow key, a centimetre,
    // ten with Shift) or took a press at it (Enter or Space as the left
    // button, Shift+F10 or the Menu key as the right), and the focus came or went.
    void cursorMoved();
    void pressedAtCursor();
    // reason tells a focus that came back with the window's activation
    // from one a key or a click moved here.
    void focusChanged(bool focused, Qt::FocusReason reason);
    // F1: the map's keys, told again.
    void hintsAsked();
    // Alt+arrows, ten with Alt+Shift: the table's current object moved.
    void nudgeKey(int columns, int up);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void followScale();
    void pressAtCursor(Qt::MouseButton button);
    bool pixelForPixel() const;
    // The map cell under position, if the position lies on the map.
    std::optional<QPoint> cellAt(QPointF position) const;
    // The crosshair's row and column in this widget's pixels.
    QRegion crosshairLines() const;
    // The current object's frame over the view, within clip.
    void paintMark(QPainter &painter, const QRect &clip) const;

    MapPicture *m_map;
    MapTool *m_tool = nullptr;
    ViewRenderer m_renderer;
    std::unique_ptr<DisplayView> m_displayView;
    qreal m_zoom = 1;
    // The pointer's last position on the map and the cell it was over: the
    // crosshair is drawn through the pointer itself.
    QPointF m_pointer;
    std::optional<QPoint> m_pointerCell;
    QRegion m_shownCrosshair;
};
