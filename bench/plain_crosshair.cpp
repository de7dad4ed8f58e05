// The latency floor for the crosshair: a plain Qt widget that draws only a
// sand square and a red crosshair through the pointer, repainting the old
// and the new one-pixel lines on every move, with no pacing.
#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace {

class Crosshair : public QWidget
{
public:
    Crosshair()
    {
        setWindowTitle(QStringLiteral("plain"));
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(1145, 841);
    }

protected:
    void mouseMoveEvent(QMouseEvent *event) override
    {
        const QPoint at = event->position().toPoint() - Origin;
        lines(m_at);
        m_at = at;
        lines(m_at);
    }
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        for (const QRect &rect : event->region()) {
            painter.fillRect(rect, palette().window());
            painter.fillRect(rect & QRect(Origin, QSize(800, 800)), QColor(255, 190, 105));
            painter.fillRect(rect & QRect(Origin.x(), Origin.y() + m_at.y(), 800, 1), Qt::red);
            painter.fillRect(rect & QRect(Origin.x() + m_at.x(), Origin.y(), 1, 800), Qt::red);
        }
    }

private:
    static constexpr QPoint Origin{ 15, 15 };
    void lines(QPoint at)
    {
        update(QRect(Origin.x(), Origin.y() + at.y(), 800, 1));
        update(QRect(Origin.x() + at.x(), Origin.y(), 1, 800));
    }
    QPoint m_at{ -10, -10 };
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    Crosshair window;
    window.show();
    return application.exec();
}
