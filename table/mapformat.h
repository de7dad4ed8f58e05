#pragma once

#include "table/fileio.h"
#include "table/objecttable.h"

#include <QByteArray>
#include <QString>

// How a map is kept in a file: the one place that knows a map file's bytes,
// for the document, the file follower and terkep alike.
class MapFormat
{
public:
    virtual ~MapFormat() = default;

    // The 8-byte records every team's tools read.
    static const MapFormat &records();

    // The file name suffix, without the dot.
    virtual QString suffix() const = 0;
    // What the file dialogs offer: the description and the pattern.
    virtual QString filter() const = 0;
    // The name a new map file is offered under.
    virtual QString defaultFileName() const = 0;
    // Reads a map file whole, up to what the table can hold and a little
    // more, so that an oversized one is told. Throws Failure.
    virtual QByteArray read(const QString &path, fileio::SystemCalls &calls) const = 0;
    // The most bytes read looks at.
    virtual qint64 readLimit() const = 0;
    // Fills table from bytes, or throws Failure with table as it was.
    virtual void decode(const QByteArray &bytes, ObjectTable &table) const = 0;
    // The bytes of table, or throws Failure naming the row it cannot carry.
    virtual QByteArray encode(const ObjectTable &table) const = 0;
    // How many bytes at the end of bytes belong to no whole object: a file
    // still being written, or a piece that loading ignores.
    virtual qsizetype trailingBytes(const QByteArray &bytes) const = 0;
    // How many objects bytes holds.
    virtual int objectCount(const QByteArray &bytes) const = 0;
};

// The format the editor, its follower, its dialogs and terkep all read and
// write map files in.
const MapFormat &mapFormat();
