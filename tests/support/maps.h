#pragma once

#include "table/mapfile.h"

#include <QByteArray>
#include <QStringList>
#include <QVector>

// The map files the tests and benchmarks work on.

// One record as the map file holds it.
QByteArray record(quint16 t, quint16 x, quint16 y, quint16 r);

// 198 entries, two rocks to an e-cube, spread over the map and some of them
// past its right edge: rocks of 10 to 70 cm, e-cubes of 4.
QVector<adatbazistype> fullMapRecords();
QByteArray fullMap();

// A table that counts the reads of its cells.
class CountingTable : public MemoryTable
{
public:
    QString cell(int column, int row) const override
    {
        ++reads;
        return MemoryTable::cell(column, row);
    }
    mutable int reads = 0;
};

// Rows 1..198 up to the last that holds anything, each as its four cells;
// an empty row in between stays an empty list.
QVector<QStringList> rowsOf(const ObjectTable &table);
