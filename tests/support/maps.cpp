/*
 * Builds map records by formula, the same on each run, and reads a table back as rows of cells.
 */
#include "support/maps.h"

QByteArray record(quint16 t, quint16 x, quint16 y, quint16 r)
{
    return mapfile::encode({ adatbazistype{ t, x, y, r } });
}

QVector<adatbazistype> fullMapRecords()
{
    QVector<adatbazistype> records;
    for (int i = 0; i < ObjectTable::EntryRows; ++i) {
        // Entry 0 is an e-cube with type 101, x 0, y 1, r 4; entry 1 is a rock with type 2, x 37,
        // y 92, r 17.
        const bool rock = i % 3 != 0;
        records.append({ quint16(rock ? i % 99 + 1 : 101 + i % 99), quint16((i * 37) % 900),
                         quint16((i * 91) % 800 + 1), quint16(rock ? 10 + (i * 7) % 61 : 4) });
    }
    return records;
}

QByteArray fullMap()
{
    return mapfile::encode(fullMapRecords());
}

QVector<QStringList> rowsOf(const ObjectTable &table)
{
    QVector<QStringList> rows;
    for (int row = 1; row <= ObjectTable::EntryRows; ++row) {
        QStringList cells;
        for (int column = 0; column < ObjectTable::ColumnCount; ++column)
            cells << table.cell(column, row);
        if (cells.join(QString()).isEmpty())
            continue;
        // Growing only for a filled row drops the empty rows at the end: rows 1 and 3 filled give
        // three lists, the second empty.
        rows.resize(row);
        rows[row - 1] = cells;
    }
    return rows;
}
