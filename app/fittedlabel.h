#pragma once

#include <QCache>
#include <QHash>
#include <QLabel>
#include <QStaticText>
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

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The read-outs take the same few hundred texts over and over, so the
    // size that fits each and its layout are worked out once: laying out
    // a text is the dearest part of painting a read-out.
    QHash<QString, QSize> m_sizes;
    QCache<QString, QStaticText> m_layouts;
};
