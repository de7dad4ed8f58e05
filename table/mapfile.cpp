/*
 * Converts between the object table and the bytes of a map file, with a vector of records as the
 * middle step. Saving runs recordsFromTable, encode and writeFile in that order; loading runs
 * readFile, decode and fillTable. Each direction does its checks before its last step, so a
 * refused table never reaches the file and a refused file never reaches the table. Problems are
 * reported by throwing Failure, which on the saving side carries the row at fault.
 */
#include "table/mapfile.h"

#include "table/failure.h"
#include "table/intconv.h"

#include <QCoreApplication>
#include <QtEndian>

namespace mapfile {

namespace {

constexpr int CubeOffset = 100;
constexpr int MaxRecords = ObjectTable::EntryRows;

// The Failure gets the text twice: in a message that names the row, and bare as the detail next to
// the row number.
[[noreturn]] void refuse(int row, const QString &what)
{
    throw Failure(QCoreApplication::translate("mapfile", "Row %1: %2").arg(row).arg(what), row, what);
}

quint16 fieldValue(const ObjectTable &table, int column, int row, const char *field)
{
    const qint32 value = readCell(table, column, row);
    // The range is tested on the 32-bit value, before narrowing: 65536 cast to quint16 would
    // silently be stored as 0.
    if (value < 0 || value > 0xFFFF)
        refuse(row, QCoreApplication::translate("mapfile", "%1 value %2 does not fit in the map file (0 to 65535)")
                            .arg(QLatin1String(field)).arg(value));
    return quint16(value);
}

// The file holds a two-digit number, read from the name as a cell is read
// (so "szikla $A" is rock 10, as saved files have it); more is refused.
quint16 kindValue(const QString &name, int row)
{
    const std::optional<Kind> found = kindOf(name);
    if (!found)
        refuse(row, QCoreApplication::translate("mapfile", "the name '%1' is neither a rock ('szikla N') nor an e-cube "
                                                           "('e-kocka N'), so the map file has no kind for it")
                            .arg(name));
    const Kind kind = *found;
    const QString digits = numberText(kind, name);
    // The first two characters are converted before the length is tested, so text there that is no
    // integer gives the conversion message even when the name is also too long. With the digits
    // "123", 12 converts and the length test then refuses the name.
    const qint32 number = readInteger(digits.left(2));
    if (digits.size() > 2)
        refuse(row, QCoreApplication::translate("mapfile",
                                                "the name '%1' goes on after its two-digit number, which the map file "
                                                "cannot hold")
                            .arg(name));
    // Two characters can still read as a number out of range, such as "0" or "-1".
    if (number < 1 || number > MaxObjectNumber)
        refuse(row, (kind == Kind::Rock
                             ? QCoreApplication::translate("mapfile", "the rock number of '%1' does not fit in the map "
                                                                      "file (1 to %2)")
                             : QCoreApplication::translate("mapfile", "the e-cube number of '%1' does not fit in the map "
                                                                      "file (1 to %2)"))
                            .arg(name, QString::number(MaxObjectNumber)));
    // Rock 7 is stored as 7 and e-cube 7 as 107; the limit on the number keeps the two ranges
    // apart.
    return quint16(kind == Kind::Rock ? number : number + CubeOffset);
}

} // namespace

QVector<adatbazistype> recordsFromTable(const ObjectTable &table)
{
    QVector<adatbazistype> records;
    table.forEachEntry([&](int row, const QString &name) {
        // A Failure from readInteger knows only its message, so it is thrown again with the row
        // added. Message and detail pass through unchanged, which keeps the conversion text the
        // same as elsewhere.
        try {
            adatbazistype record;
            record.t = kindValue(name, row);
            record.x = fieldValue(table, ObjectTable::X, row, "X");
            record.y = fieldValue(table, ObjectTable::Y, row, "Y");
            record.r = fieldValue(table, ObjectTable::R, row, "R");
            records.append(record);
        } catch (const Failure &failure) {
            throw Failure(failure.message(), row, failure.detail());
        }
    });
    return records;
}

QByteArray encode(const QVector<adatbazistype> &records)
{
    // The buffer may start uninitialized because the four 2-byte fields below fill all 8 bytes of
    // every record.
    QByteArray bytes(records.size() * RecordSize, Qt::Uninitialized);
    uchar *p = reinterpret_cast<uchar *>(bytes.data());
    for (const adatbazistype &record : records) {
        qToLittleEndian<quint16>(record.t, p);
        qToLittleEndian<quint16>(record.x, p + 2);
        qToLittleEndian<quint16>(record.y, p + 4);
        qToLittleEndian<quint16>(record.r, p + 6);
        p += RecordSize;
    }
    return bytes;
}

QVector<adatbazistype> decode(const QByteArray &bytes)
{
    // Integer division drops an incomplete last record: 20 bytes give 2 records.
    const qsizetype count = bytes.size() / RecordSize;
    // readFile's limit leaves room for one record more than the table holds, so an oversized file
    // can still be noticed by this count.
    if (count > MaxRecords)
        throw Failure(QCoreApplication::translate("mapfile", "The map file holds more than %1 records; the table has "
                                                             "room for %1 only")
                              .arg(MaxRecords));
    QVector<adatbazistype> records;
    records.reserve(count);
    const uchar *p = reinterpret_cast<const uchar *>(bytes.constData());
    for (qsizetype i = 0; i < count; ++i, p += RecordSize) {
        adatbazistype record;
        record.t = qFromLittleEndian<quint16>(p);
        record.x = qFromLittleEndian<quint16>(p + 2);
        record.y = qFromLittleEndian<quint16>(p + 4);
        record.r = qFromLittleEndian<quint16>(p + 6);
        // The values 0, 100 and anything from 200 up belong to neither range and are refused.
        const bool rock = record.t >= 1 && record.t <= MaxObjectNumber;
        const bool cube = record.t >= CubeOffset + 1 && record.t <= CubeOffset + MaxObjectNumber;
        if (!rock && !cube)
            throw Failure(QCoreApplication::translate("mapfile", "Record %1 of the map file has t = %2, which names "
                                                                 "neither a rock (1 to 99) nor an e-cube (101 to 199)")
                                  .arg(i + 1).arg(record.t));
        records.append(record);
    }
    return records;
}

void fillTable(ObjectTable &table, const QVector<adatbazistype> &records)
{
    int row = 1;
    for (const adatbazistype &record : records) {
        // Relies on decode having refused other kinds: a t of 100 would come out here as e-cube 0.
        // The caller must also pass no more records than there are entry rows, as the loop does
        // not check.
        const QString name = record.t <= MaxObjectNumber ? objectName(Kind::Rock, record.t)
                                                         : objectName(Kind::Cube, record.t - CubeOffset);
        table.setCell(ObjectTable::Name, row, name);
        table.setCell(ObjectTable::X, row, integerText(record.x));
        table.setCell(ObjectTable::Y, row, integerText(record.y));
        table.setCell(ObjectTable::R, row, integerText(record.r));
        ++row;
    }
    // Rows left from a longer, earlier map would otherwise remain below the new entries and count
    // as part of it.
    for (; row < ObjectTable::RowCount; ++row)
        for (int column = 0; column < ObjectTable::ColumnCount; ++column)
            table.setCell(column, row, QString());
}

void writeFile(const QString &path, const QByteArray &bytes, fileio::SystemCalls &calls)
{
    fileio::AtomicFile(path, calls).write(bytes);
}

QByteArray readFile(const QString &path, fileio::SystemCalls &calls)
{
    return fileio::readRegularFile(path, ReadLimit, calls);
}

QByteArray bytesOf(const ObjectTable &table)
{
    return encode(recordsFromTable(table));
}

QByteArray save(const QString &path, const ObjectTable &table, fileio::SystemCalls &calls)
{
    // The bytes are complete before the file is touched, so a table that cannot be converted
    // leaves the old file alone.
    const QByteArray bytes = bytesOf(table);
    writeFile(path, bytes, calls);
    return bytes;
}

QByteArray load(const QString &path, ObjectTable &table, fileio::SystemCalls &calls)
{
    const QByteArray bytes = readFile(path, calls);
    // decode finishes before fillTable starts, so a bad file throws while the table is still
    // whole.
    fillTable(table, decode(bytes));
    return bytes;
}

} // namespace mapfile
