#pragma once

#include "table/failure.h"
#include "table/objecttable.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// The object table as text for people and programs, and back.
namespace formats {

enum class Format { Text, Csv, Tsv, Json, JsonLines };

// Where in an input a row starts or a refusal lies: a line, and in JSON a
// column (both from 1; a column of 0 names the whole line).
struct Place
{
    int line = 0;
    int column = 0;
};

// Input that is not such a table. Its detail says what is wrong, its place where.
class InputError : public Failure
{
public:
    InputError(Place place, const QString &what);
    Place place() const { return m_place; }

private:
    Place m_place;
};

// The entry rows: name, X, Y and R as the table holds them. CSV (RFC 4180
// quoting, lines ending in \n) puts delimiter between the fields; TSV a tab,
// with a tab, a line break or a backslash in a field written \t, \n, \r or
// \\; JSON lines one object a line, as jq -c '.[]' prints them.
QByteArray write(const ObjectTable &table, Format format, QChar delimiter = QLatin1Char(','));

// Fills rows 1.. of table from CSV with the header name,x,y,r or from a JSON
// array of objects with name, x, y and r (and, as show writes them, kind and
// number, which must agree with the name); each record a row, its cells as
// typed. CSV takes the delimiter its header uses (comma, semicolon or tab),
// or the one given, and skips blank lines. Returns where each row came from,
// by row. Throws InputError for input that is not such a table, an empty
// name (it would end the table's list there) and more rows than the table holds.
QVector<Place> read(const QByteArray &input, Format format, ObjectTable &table, QChar delimiter = QChar());

// text as a JSON string, quotes included.
QString jsonString(const QString &text);

// The format of a table by its content: JSON for an array, JSON lines for
// objects, CSV otherwise.
Format formatOfContent(const QByteArray &input);

} // namespace formats
