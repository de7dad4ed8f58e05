#pragma once

#include <QWidget>

class MapState;

// Image1: shows the map picture unscaled and reports pointer moves and
// button presses in picture pixels.
class MapImage : public QWidget
{
    Q_OBJECT
public:
    MapImage(const MapState *map, QWidget *parent);

    // The map view whose picture this shows.
    const MapState &map() const { return *m_map; }

signals:
    void moved(int column, int row);
    void pressed(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    const MapState *m_map;
};
