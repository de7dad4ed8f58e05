/*
 * Shifts all entry diameters by one amount, in a reading pass followed by a writing pass.
 */
#include "table/correction.h"

#include "table/intconv.h"

#include <QVector>

bool correctDiameters(ObjectTable &table, qint32 d)
{
    if (d == 0)
        return false;
    QVector<qint32> diameters;
    table.forEachEntry([&](int row, const QString &) { diameters.append(readCell(table, ObjectTable::R, row)); });
    // Rows count from 1, so diameters[0] belongs to row 1.
    for (int i = 0; i < diameters.size(); ++i)
        table.setCell(ObjectTable::R, i + 1, integerText(wrapAdd(diameters[i], d)));
    return true;
}
