#pragma once

#include "table/objecttable.h"

#include <QByteArray>
#include <QString>

// The object table as text for people and programs, and back.
namespace formats {

enum class Format { Text, Csv, Json };

// The entry rows: name, X, Y and R as the table holds them.
QByteArray write(const ObjectTable &table, Format format);

// Fills rows 1.. of table from CSV with the header name,x,y,r (RFC 4180) or
// from a JSON array of objects with name, x, y and r; each record a row, its
// cells as typed. Returns where each row came from ("line 4", "object 3"),
// by row. Throws Failure, naming the line or object, for input that is not
// such a table, an empty name (it would end the table's list there) and
// more rows than the table holds.
QStringList read(const QByteArray &input, Format format, ObjectTable &table);

} // namespace formats
