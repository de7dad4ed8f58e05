#pragma once

#include "table/clock.h"

#include <QObject>
#include <functional>
#include <memory>

class QWidget;

// Paints a window at most once a frame. Qt paints a widget window after every
// event that changed it; a pointer sweeping the map changes it a thousand
// times a second, far more often than a screen shows. What changes within
// a frame waits in the window's dirty region and is painted at once.
class FramePacer : public QObject
{
    Q_OBJECT
public:
    // A frame lasts frameMilliseconds, or half a refresh of the window's
    // screen when 0. Without a clock, the steady clock and a timer.
    explicit FramePacer(QWidget *window, int frameMilliseconds = 0, std::unique_ptr<Clock> clock = nullptr);
    ~FramePacer() override;

    // Asks for a frame for changes the window learns of only at frameStarting.
    void requestFrame();
    // How long a frame lasts on a screen of refreshRate frames a second
    // (below 1: not known).
    static int frameLengthFor(qreal refreshRate);

signals:
    // A frame is about to be painted: the last moment to mark what changed.
    void frameStarting();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int frameMilliseconds() const;
    int untilNextFrame() const;
    void frameDue();

    QWidget *m_window;
    int m_frameMilliseconds;
    std::unique_ptr<Clock> m_clock;
    // When the last frame was painted; none yet when negative.
    qint64 m_lastFrame = -1;
    // A frame's time has come: the next paint request passes.
    bool m_due = false;
    // Qt's own paint request was held back; Qt posts no other until it is handled.
    bool m_held = false;
};
