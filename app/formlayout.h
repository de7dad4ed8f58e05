#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QWidget;

// The window's controls as they are laid out: left and top in the client
// area (BitBtn3's in its frame), width and height (none for a label, which
// sizes itself to its text), font height in pixels, text and text colour
// (none: the window-text colour).
struct Place
{
    const char *name;
    int left, top, width, height, pixels;
    const char *text;
    QColor colour;
};

namespace formlayout {

constexpr int ClientWidth = 1145;
constexpr int ClientHeight = 841;
// A display's layout ends in a band of its own for the status line, below
// the read-outs: two lines of a twentieth of a screen's height, at the zoom
// that layout fills that screen at.
constexpr int DisplayBand = 48;
constexpr int DisplayClientHeight = ClientHeight + DisplayBand;
constexpr int MapLeft = 15;
constexpr int MapTop = 15;
// The view's zoom steps, as image programs offer them.
constexpr qreal ZoomSteps[] = { 0.5, 0.67, 0.75, 0.8, 0.9, 1, 1.25, 1.5, 2 };

const std::vector<Place> &places();
// The text the layout gives the control of that name.
QString laidOutText(const char *name);

// The largest zoom step up to 1 at which the layout fits room, or the
// smallest step when none does.
qreal fittingZoom(QSize room);
// The largest zoom of all at which a display's layout fits room, steps or
// not, but never below the smallest step.
qreal fillingZoom(QSize room);
// The zoom steps away from zoom, within the steps; from a zoom between two
// steps, the first step is to the next one in that direction.
qreal steppedZoom(qreal zoom, int steps);

// Writes each control's text and colour of places() into the controls of
// client, found by their names.
void writeTexts(QWidget *client);
// Places and sizes client's controls, and their fonts, at zoom, and makes
// client as large as the layout (a display's, with its band).
void placeControls(QWidget *client, qreal zoom, bool display);
void setTextColour(QWidget *widget, const QColor &colour);
// Shows text in label whole, within its laid-out width and height: at the
// largest font from its laid-out size down to lines of smallestLine pixels
// at which it fits, on one line or wrapped; where even those do not fit,
// taller than laid out, but never cut and never smaller.
void showWhole(QLabel *label, const QString &text, int smallestLine);
// Memo1: the built-in help text, hidden.
void setUpHelpBox(QPlainTextEdit *box);

} // namespace formlayout
