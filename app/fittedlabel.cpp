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
    // In bytes: every x and y of the map, each name, at twice the pixels.
    m_pictures.setMaxCost(8 << 20);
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
    m_pictures.clear();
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
        m_pictures.clear();
        break;
    default:
        break;
    }
    QLabel::changeEvent(event);
}

void FittedLabel::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    const QString key = text();
    QPixmap *picture = m_pictures.object(key);
    if (!picture || picture->deviceIndependentSize() != QSizeF(size()) || picture->devicePixelRatio() != ratio) {
        // The text as QLabel draws it, over the background it fills.
        auto drawn = std::make_unique<QPixmap>(size() * ratio);
        drawn->setDevicePixelRatio(ratio);
        drawn->fill(palette().color(backgroundRole()));
        QPainter painter(drawn.get());
        painter.setFont(font());
        style()->drawItemText(&painter, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()),
                              palette(), isEnabled(), key, foregroundRole());
        painter.end();
        const qsizetype bytes = qsizetype(drawn->width()) * drawn->height() * 4;
        picture = drawn.get();
        if (!m_pictures.insert(key, drawn.release(), bytes))
            picture = nullptr; // larger than the whole cache: drawn straight on
        if (!picture) {
            QPainter direct(this);
            style()->drawItemText(&direct, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()),
                                  palette(), isEnabled(), key, foregroundRole());
            return;
        }
    }
    QPainter(this).drawPixmap(0, 0, *picture);
}
