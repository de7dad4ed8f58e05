#pragma once

#include "table/clock.h"

#include <QObject>
#include <memory>

class QWidget;

// A display's pointer, hidden once it has not moved for IdleMs: no pointer
// stays where someone left it on the wall. The next move shows it again.
class IdlePointer : public QObject
{
    Q_OBJECT
public:
    static constexpr int IdleMs = 3000;

    IdlePointer(QWidget *window, std::unique_ptr<Clock> clock = {});
    void setClock(std::unique_ptr<Clock> clock);
    bool hidden() const { return m_hidden; }
    // A move, of the pointer or of the keyboard's cursor.
    void moved();

signals:
    void hiddenChanged(bool hidden);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    std::unique_ptr<Clock> m_clock;
    bool m_hidden = false;
};
