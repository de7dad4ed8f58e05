/*
 * Holds one table of control positions, fonts, texts and colours at zoom 1, and applies it to the
 * widgets of a client area found by object name. The zoom functions pick a factor for the room
 * available; placeControls multiplies the table by it, and writeTexts fills in the wording.
 * placeControls also leaves each control's laid-out font and height on it as properties, which
 * showWhole reads, so a label must have been placed before showWhole is called on it.
 */
#include "app/formlayout.h"

#include "app/fittedlabel.h"
#include "app/mapimage.h"
#include "mapview/fonts.h"
#include "table/objecttable.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace formlayout {

const std::vector<Place> &places()
{
    // Built on the first call and kept, so the returned reference stays valid. An empty colour is
    // an invalid QColor, which writeTexts takes as no colour of its own. The last row ends at 843
    // + 46 = 889, exactly DisplayClientHeight.
    static const std::vector<Place> all = {
        { "Image1", MapLeft, MapTop, TrackSize, TrackSize, 11, "", {} },
        { "Label3", 788, 0, 0, 0, 11, "800,800", {} },
        { "Label2", 12, 820, 0, 0, 11, "0,0", {} },
        { "Label1", 128, 820, 0, 0, 16, "X=", {} },
        { "egerx", 152, 820, 0, 0, 16, "0", QColor(128, 0, 0) },
        { "Label4", 188, 820, 0, 0, 16, "Y=", {} },
        { "egery", 212, 820, 0, 0, 16, "0", QColor(128, 0, 0) },
        { "objektum", 252, 820, 0, 0, 16, "Marsi homok", {} },
        { "Label5", 428, 820, 0, 0, 16, "szikla: bal egérgomb", QColor(0, 0, 128) },
        { "Label6", 596, 820, 0, 0, 16, "e-kocka: jobb egérgomb", QColor(0, 0, 255) },
        { "GroupBox1", 848, 4, 241, 49, 11, "Térkép", {} },
        { "BitBtn3", 168, 16, 61, 25, 11, "Pontosság", {} },
        { "BitBtn1", 860, 20, 61, 25, 11, "Betöltés", {} },
        { "BitBtn2", 940, 20, 61, 25, 11, "Mentés", {} },
        { "StringGrid1", 848, 60, 245, 755, 11, "", {} },
        { "Memo1", 52, 96, 725, 565, 13, "", {} },
        { "BitBtn4", 1104, 816, 41, 25, 13, "???", {} },
        // The display's status line, in the display's band.
        { "status", 12, 843, 1121, 46, 16, "", {} },
    };
    return all;
}

qreal fittingZoom(QSize room)
{
    qreal fitting = ZoomSteps[0];
    // The steps ascend, so the last one that fits is the largest: a room of 1000 x 800 takes 0.8
    // (916 x 673), as 0.9 would be 1031 wide.
    for (const qreal step : ZoomSteps) {
        if (step <= 1 && qRound(ClientWidth * step) <= room.width() && qRound(ClientHeight * step) <= room.height())
            fitting = step;
    }
    return fitting;
}

qreal fillingZoom(QSize room)
{
    // Whole pixels, as the layout places them, must still fit.
    qreal zoom = std::min(qreal(room.width()) / ClientWidth, qreal(room.height()) / DisplayClientHeight);
    // Rounded down to thousandths: a room of 1920 x 1080 gives 1080 / 889 = 1.2148, cut to 1.214,
    // and the layout is 1079 high.
    zoom = std::floor(zoom * 1000) / 1000;
    return std::max(zoom, ZoomSteps[0]);
}

qreal steppedZoom(qreal zoom, int steps)
{
    // Both searches skip a step equal to zoom, so each pass really moves: from 1.214, up gives
    // 1.25 and down gives 1. At either end zoom stays as it is.
    for (; steps > 0; --steps) {
        const auto *next = std::upper_bound(std::begin(ZoomSteps), std::end(ZoomSteps), zoom);
        if (next != std::end(ZoomSteps))
            zoom = *next;
    }
    for (; steps < 0; ++steps) {
        const auto *next = std::lower_bound(std::begin(ZoomSteps), std::end(ZoomSteps), zoom);
        if (next != std::begin(ZoomSteps))
            zoom = *(next - 1);
    }
    return zoom;
}

QString laidOutText(const char *name)
{
    for (const Place &place : places())
        if (qstrcmp(place.name, name) == 0)
            return QString::fromUtf8(place.text);
    return {};
}

void writeTexts(QWidget *client)
{
    for (const Place &place : places()) {
        auto *control = client->findChild<QWidget *>(QLatin1String(place.name));
        // A display has none of the editor's own controls.
        if (!control)
            continue;
        const QString text = QString::fromUtf8(place.text);
        if (place.colour.isValid())
            setTextColour(control, place.colour);
        if (auto *label = qobject_cast<FittedLabel *>(control)) {
            label->setFittedText(text);
        } else if (auto *button = qobject_cast<QPushButton *>(control)) {
            button->setText(text);
            button->setAutoDefault(false);
            button->setDefault(false);
        } else if (auto *group = qobject_cast<QGroupBox *>(control)) {
            group->setTitle(text);
        }
    }
}

void placeControls(QWidget *client, qreal zoom, bool display)
{
    const auto scaled = [zoom](int pixels) { return qRound(pixels * zoom); };
    for (const Place &place : places()) {
        auto *control = client->findChild<QWidget *>(QLatin1String(place.name));
        if (!control)
            continue;
        // The font comes before refit, which measures the text in it. A pixel size must be above
        // zero, hence the lower bound of 1.
        control->setFont(sansFont(std::max(1, scaled(place.pixels))));
        // What showWhole shrinks from.
        control->setProperty("laidOutPixels", std::max(1, scaled(place.pixels)));
        // Kept apart from the widget's own height, which showWhole may have stretched for an
        // earlier text.
        control->setProperty("laidOutHeight", scaled(place.height));
        if (auto *label = qobject_cast<FittedLabel *>(control)) {
            label->move(scaled(place.left), scaled(place.top));
            label->refit();
        } else if (auto *map = qobject_cast<MapImage *>(control)) {
            map->move(scaled(place.left), scaled(place.top));
            map->setZoom(zoom);
        } else {
            control->setGeometry(scaled(place.left), scaled(place.top), scaled(place.width), scaled(place.height));
        }
    }
    client->setMinimumSize(scaled(ClientWidth), scaled(display ? DisplayClientHeight : ClientHeight));
}

void showWhole(QLabel *label, const QString &text, int smallestLine)
{
    QFont font = label->font();
    const int width = label->width();
    const int height = label->property("laidOutHeight").toInt();
    // The smallest pixel size whose lines are smallestLine high.
    int smallest = 8;
    for (font.setPixelSize(smallest); QFontMetrics(font).height() < smallestLine; font.setPixelSize(++smallest)) {
    }
    const int laidOut = std::max(smallest, label->property("laidOutPixels").toInt());
    // Tells whether text is too wide for one line, and its wrapped height. It also leaves font at
    // the size tried.
    const auto needs = [&](int pixels) {
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font);
        const QRect wrapped = metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text);
        return std::pair(metrics.horizontalAdvance(text) > width, wrapped.height());
    };
    int pixels = laidOut;
    while (pixels > smallest && needs(pixels).second > height)
        --pixels;
    // Measured once more because the loop stops at smallest without trying it; this also sets font
    // to the size chosen.
    const auto [wraps, needed] = needs(pixels);
    label->setFont(font);
    label->setWordWrap(wraps);
    label->setText(text);
    // heightForWidth answers for the label's current font, wrapping and text, so the resize comes
    // after all three.
    label->resize(width, std::max(height, wraps ? label->heightForWidth(width) : needed));
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

void setUpHelpBox(QPlainTextEdit *box)
{
    box->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setTabChangesFocus(true);
    QFile file(QStringLiteral(":/helptext.txt"));
    QString text;
    if (file.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(file.readAll());
    // A final newline would show as an empty last line.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    box->setPlainText(text);
    box->hide();
}

} // namespace formlayout
