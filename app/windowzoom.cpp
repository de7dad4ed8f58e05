/*
 * Keeps the zoom factor and whether it follows the room: stepping by hand ends the following until
 * fitTo() starts it again.
 */
#include "app/windowzoom.h"

#include "app/formlayout.h"

#include <utility>

WindowZoom::WindowZoom(std::function<qreal(QSize)> fitting, QObject *parent)
    : QObject(parent), m_fitting(std::move(fitting))
{
}

void WindowZoom::stepBy(int steps)
{
    m_following = false;
    set(formlayout::steppedZoom(m_zoom, steps));
}

void WindowZoom::fitTo(QSize room)
{
    m_following = true;
    set(m_fitting(room));
}

void WindowZoom::roomChanged(QSize room)
{
    if (m_following)
        set(m_fitting(room));
}

void WindowZoom::set(qreal zoom)
{
    // An unchanged factor emits nothing, so repeated room changes cause no needless layout.
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    emit changed(zoom);
}
