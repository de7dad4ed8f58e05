#include "app/formlayout.h"

#include "table/objecttable.h"

#include <QtMath>

#include <algorithm>
#include <iterator>

namespace formlayout {

const std::vector<Place> &places()
{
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
        // The display's status line takes the place of the two placing hints.
        { "status", 428, 820, 670, 21, 16, "", {} },
    };
    return all;
}

qreal fittingZoom(QSize room, qreal largest)
{
    qreal fitting = ZoomSteps[0];
    for (const qreal step : ZoomSteps) {
        if (step <= largest && qRound(ClientWidth * step) <= room.width() && qRound(ClientHeight * step) <= room.height())
            fitting = step;
    }
    return fitting;
}

qreal steppedZoom(qreal zoom, int steps)
{
    const auto *current = std::find(std::begin(ZoomSteps), std::end(ZoomSteps), zoom);
    const auto index = std::clamp<std::ptrdiff_t>(current - std::begin(ZoomSteps) + steps, 0, std::size(ZoomSteps) - 1);
    return ZoomSteps[index];
}

} // namespace formlayout
