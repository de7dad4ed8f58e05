#pragma once

#include "table/fileio.h"
#include "table/objecttable.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtGlobal>

// One record of the map file: four little-endian unsigned 16-bit fields.
// t is 1..99 for rock t, 101..199 for e-cube t - 100.
struct adatbazistype
{
    quint16 t = 0;
    quint16 x = 0;
    quint16 y = 0;
    quint16 r = 0;

    friend bool operator==(const adatbazistype &a, const adatbazistype &b)
    {
        return a.t == b.t && a.x == b.x && a.y == b.y && a.r == b.r;
    }
};

namespace mapfile {

constexpr int RecordSize = 8;

// One record per entry row. Throws Failure, with its row, for anything the
// file could not carry faithfully: a message naming the row for a name or a
// value it cannot hold, the conversion message that every command gives for
// a cell that is no integer.
QVector<adatbazistype> recordsFromTable(const ObjectTable &table);

QByteArray encode(const QVector<adatbazistype> &records);
// Whole records only; a trailing piece shorter than a record is ignored.
// Throws Failure for a record of no kind or more records than the table holds.
QVector<adatbazistype> decode(const QByteArray &bytes);

// Rows 1..n take the records; every cell below them is emptied.
void fillTable(ObjectTable &table, const QVector<adatbazistype> &records);

// Replaces the regular file at path as a whole, or leaves it untouched and throws.
void writeFile(const QString &path, const QByteArray &bytes,
               fileio::SystemCalls &calls);
// What a map file is read up to: what the table could hold plus one record,
// so an oversized file is recognised without reading all of it.
constexpr qint64 ReadLimit = qint64(ObjectTable::EntryRows + 1) * RecordSize;

QByteArray readFile(const QString &path, fileio::SystemCalls &calls);

// The file's bytes for the table, as save writes them. Throws as recordsFromTable does.
QByteArray bytesOf(const ObjectTable &table);

// The two commands: neither changes anything when it throws, but for
// fileio::UnsyncedSave, which save throws with the new file in place. Each
// returns the bytes the file holds: what it wrote, or what it read.
QByteArray save(const QString &path, const ObjectTable &table,
                fileio::SystemCalls &calls);
QByteArray load(const QString &path, ObjectTable &table, fileio::SystemCalls &calls);

} // namespace mapfile
