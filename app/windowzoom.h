#pragma once

#include <QObject>
#include <QSize>
#include <functional>

// A window's zoom: the steps Ctrl++ and Ctrl+- take, and Ctrl+0's return to
// following the window's size, at the zoom the window's layout fits it.
class WindowZoom : public QObject
{
    Q_OBJECT
public:
    WindowZoom(std::function<qreal(QSize)> fitting, QObject *parent);

    qreal zoom() const { return m_zoom; }
    void stepBy(int steps);
    void fitTo(QSize room);
    // The window's room changed; followed unless a step was taken.
    void roomChanged(QSize room);

signals:
    void changed(qreal zoom);

private:
    void set(qreal zoom);

    std::function<qreal(QSize)> m_fitting;
    qreal m_zoom = 1;
    bool m_following = true;
};
