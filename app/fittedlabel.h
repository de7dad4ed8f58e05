#pragma once

#include <QHash>
#include <QLabel>
#include <QSize>

// A one-line label that sizes itself to its text, keeping its left and top,
// and paints the window's colour behind it. Its text is drawn in its
// palette's window-text colour.
class FittedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit FittedLabel(QWidget *parent = nullptr);

    // A label that keeps its text is not painted again.
    void setFittedText(const QString &text);
    // Fits the label to its text again, after a change of font.
    void refit();

private:
    // The read-outs take the same few hundred texts over and over, so the
    // size that fits each is worked out once.
    QHash<QString, QSize> m_sizes;
};
