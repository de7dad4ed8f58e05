#pragma once

#include <QWidget>

// The window's client area: the surface behind the controls, which scrolls
// when the window is smaller than they are. Reports pointer moves over the
// bare surface, where no control lies.
class ClientArea : public QWidget
{
    Q_OBJECT
public:
    explicit ClientArea(QWidget *parent = nullptr);

signals:
    void moved(int x, int y);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
};
