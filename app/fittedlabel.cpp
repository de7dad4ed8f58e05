#include "app/fittedlabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

FittedLabel::FittedLabel(QWidget *parent) : QLabel(parent)
{
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    // With the button background the text would take the button-text colour.
    setForegroundRole(QPalette::WindowText);
    setTextFormat(Qt::PlainText);
    // Every x and y of the map and each name.
    m_layouts.setMaxCost(4096);
}

void FittedLabel::setFittedText(const QString &text)
{
    if (this->text() == text)
        return;
    setText(text);
    auto size = m_sizes.find(text);
    if (size == m_sizes.end()) {
        // The hint grows to a label's minimum size, so the old one goes first.
        setMinimumSize(0, 0);
        size = m_sizes.insert(text, sizeHint());
    }
    // A fixed size keeps a new text from asking the client area, which has
    // no layout, to lay itself out again.
    if (this->size() != *size || minimumSize() != *size)
        setFixedSize(*size);
}

void FittedLabel::refit()
{
    m_sizes.clear();
    m_layouts.clear();
    const QString text = this->text();
    setText(QString());
    setFittedText(text);
}

void FittedLabel::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
        m_layouts.clear();
        break;
    default:
        break;
    }
    QLabel::changeEvent(event);
}

void FittedLabel::paintEvent(QPaintEvent *)
{
    const QString key = text();
    QStaticText *layout = m_layouts.object(key);
    if (!layout) {
        layout = new QStaticText(key);
        layout->setTextFormat(Qt::PlainText);
        layout->setPerformanceHint(QStaticText::AggressiveCaching);
        layout->prepare(QTransform(), font());
        m_layouts.insert(key, layout);
    }
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    // Where QLabel puts a line of its height: at the left, in the middle.
    const QRect box = contentsRect();
    const qreal top = box.top() + (box.height() - layout->size().height()) / 2;
    painter.drawStaticText(QPointF(box.left(), top), *layout);
}
