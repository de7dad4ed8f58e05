/*
 * Puts the functions of mapfile behind the MapFormat interface, as one shared object without state
 * of its own.
 */
#include "table/mapformat.h"

#include "table/mapfile.h"

namespace {

class RecordFormat : public MapFormat
{
public:
    QString suffix() const override { return QStringLiteral("bin"); }
    // Shown as its description only; the patterns still filter. *.terkep is
    // the suffix the desktop's type for map files knows beside map.bin.
    QString filter() const override { return QStringLiteral("térképfájl (*.%1 *.terkep)").arg(suffix()); }
    QString defaultFileName() const override { return QStringLiteral("map.") + suffix(); }
    QByteArray read(const QString &path, fileio::SystemCalls &calls) const override
    {
        return mapfile::readFile(path, calls);
    }
    qint64 readLimit() const override { return mapfile::ReadLimit; }
    void decode(const QByteArray &bytes, ObjectTable &table) const override
    {
        // Decoding ends before fillTable touches a cell, so a Failure for bad bytes leaves the
        // table as it was.
        mapfile::fillTable(table, mapfile::decode(bytes));
    }
    QByteArray encode(const ObjectTable &table) const override { return mapfile::bytesOf(table); }
    // Of 20 bytes, two whole records take 16 and the 4 left over are trailing.
    qsizetype trailingBytes(const QByteArray &bytes) const override { return bytes.size() % mapfile::RecordSize; }
    int objectCount(const QByteArray &bytes) const override { return int(bytes.size() / mapfile::RecordSize); }
};

} // namespace

const MapFormat &MapFormat::records()
{
    // Made at the first call and kept until the program ends, so a document may hold a reference
    // to it.
    static const RecordFormat format;
    return format;
}

const MapFormat &mapFormat()
{
    return MapFormat::records();
}
