#pragma once

#include <QPointF>
#include <QRect>
#include <QWidget>

#include <optional>

class QMouseEvent;

// Where a mouse event lies in widget, to the fraction of a pixel: Qt hands a
// child widget its position rounded to whole pixels, while at a scale above
// 1 the window's own position keeps the fraction a device pixel gives.
QPointF exactPosition(const QWidget *widget, const QMouseEvent *event);

// The window's client area: the surface behind the controls, which scrolls
// when the window is smaller than they are. Reports pointer moves and
// presses over the bare surface, where no control lies.
class ClientArea : public QWidget
{
    Q_OBJECT
public:
    explicit ClientArea(QWidget *parent = nullptr);

    // The focus frame drawn around rect (a control's geometry) in the
    // margin outside it, or none.
    void setFocusFrame(const std::optional<QRect> &rect);

signals:
    void moved(QPointF position);
    void pressed(QPointF position, Qt::MouseButton button);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRect frameRect() const;
    std::optional<QRect> m_focusFrame;
};
