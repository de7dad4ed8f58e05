#pragma once

#include <QPointF>
#include <QRegion>
#include <QWidget>

#include <optional>

#include "mapview/mappicture.h"
#include "mapview/displayview.h"

#include <memory>

// Image1: shows the map picture at a zoom (1: pixel for pixel) and reports
// pointer moves and button presses as the map column and row under the
// pointer. At a zoom other than 1 or on a screen of more than one device
// pixel per pixel it shows the map drawn at the screen's resolution.
class MapImage : public QWidget
{
    Q_OBJECT
public:
    MapImage(MapPicture *map, QWidget *parent);

    // The map view whose picture this shows.
    const MapPicture &map() const { return *m_map; }

    qreal zoom() const { return m_zoom; }
    void setZoom(qreal zoom);
    // Where on this widget map column and row lie: the middle of their square.
    QPointF positionOf(QPoint cell) const;

    // A pointer move to position on this widget, which may come through
    // another widget: Qt gives the map's last device pixels, at a scale above
    // 1, to the widget beside it.
    void pointerAt(QPointF position);

    // Repaints what changed, given in picture pixels.
    void updatePicture(const QRegion &changed);

    // From now on the map is the display's, drawn to be read from afar,
    // with what the latest version changed marked.
    void showOnDisplay(const std::vector<PlacedObject> &objects, const VersionChanges &changes);
    // The display's picture, once showOnDisplay made it one.
    const DisplayView *displayView() const { return m_displayView.get(); }

signals:
    void moved(int column, int row);
    // The display's names were placed anew, at another size or for another version.
    void displayLaidOut();
    void pressed(Qt::MouseButton button);
    // The keyboard: the cursor moved by columns and by map centimetres up
    // (an arrow key, ten with Shift), a press at the cursor (Enter or Space
    // as the left button, Shift+F10 or the Menu key as the right), and the
    // focus come or gone.
    void cursorKey(int columns, int up);
    void placeKeyPressed(Qt::MouseButton button);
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
    bool pixelForPixel() const;
    // The map cell under position, if the position lies on the map.
    std::optional<QPoint> cellAt(QPointF position) const;
    // The crosshair's row and column in this widget's pixels.
    QRegion crosshairLines() const;
    // The current object's frame over the view, within clip.
    void paintMark(QPainter &painter, const QRect &clip) const;

    MapPicture *m_map;
    ViewRenderer m_renderer;
    std::unique_ptr<DisplayView> m_displayView;
    qreal m_zoom = 1;
    // The pointer's last position on the map and the cell it was over: the
    // crosshair is drawn through the pointer itself.
    QPointF m_pointer;
    std::optional<QPoint> m_pointerCell;
    QRegion m_shownCrosshair;
};
