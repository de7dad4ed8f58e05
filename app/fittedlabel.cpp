#include "app/fittedlabel.h"

FittedLabel::FittedLabel(QWidget *parent) : QLabel(parent)
{
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    // With the button background the text would take the button-text colour.
    setForegroundRole(QPalette::WindowText);
    setTextFormat(Qt::PlainText);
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
    const QString text = this->text();
    setText(QString());
    setFittedText(text);
}
