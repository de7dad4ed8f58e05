#pragma once

#include "table/placedobject.h"

#include <QByteArray>
#include <QDate>
#include <QPageSize>
#include <QString>
#include <QVector>

class QPagedPaintDevice;

struct SheetOptions
{
    QPageSize::PageSizeId paper = QPageSize::A4;
    // The track is drawn at 1 : scale; 0 takes the largest round scale that fits.
    int scale = 0;
    QDate printed = QDate::currentDate();
};

// What a sheet shows, read from the table once: its objects, the scale and
// the page's lie, for as many renderings as are asked for.
struct SheetContent
{
    QVector<PlacedObject> objects;
    int scale = 0;
    bool landscape = false;
};

// The round scales a sheet may use, the largest drawing first.
QVector<int> roundSheetScales();
// Whether the track fits paper at 1 : scale with its labels and margins, in
// either orientation.
bool sheetScaleFits(QPageSize::PageSizeId paper, int scale);

// The sheet the track is built from, as a PDF. On the first page the 8 m x
// 8 m track at a round scale, stated and with a scale bar to check the print
// by, a grid line every metre labelled along two edges, and every object
// drawn as the map draws it and labelled with its name where there is room,
// else numbered and listed beside the map; objects whose centre lies off the
// track are listed apart. Then a table of every object in table order with
// its X, Y and diameter in cm. Every page names the file and the date and
// counts "N / M". The text is real text. Throws Failure for a cell that is
// no integer, or for a scale that does not fit the paper.
QByteArray buildersSheet(const ObjectTable &table, const QString &title, const SheetOptions &options);
QByteArray buildersSheet(const SheetContent &content, const QString &title, const SheetOptions &options);
// The same pages on device, a printer, whose page layout this sets to the
// sheet's paper with no margins: the painter's origin must be the paper's
// corner (a printer's full page). Returns false when the device takes no
// painter or does not finish; throws Failure as buildersSheet does, before
// anything is painted.
bool paintBuildersSheet(QPagedPaintDevice &device, const SheetContent &content, const QString &title,
                        const SheetOptions &options);
// The sheet's content for table. Throws Failure for the first cell the
// sheet cannot read, or for a scale that does not fit the paper.
SheetContent sheetContent(const ObjectTable &table, const SheetOptions &options);
// Sets device's page layout to the sheet's, for a print dialog to show.
void setSheetPage(QPagedPaintDevice &device, const SheetContent &content, const SheetOptions &options);
