#pragma once

#include "cli/formats.h"

#include <QJsonValue>
#include <QStringList>
#include <QVector>

// What the writers and readers of the table's text forms share.
namespace formats::detail {

// The columns' names in a header and in JSON: name, x, y and r.
const QStringList &columnNames();

// What show writes for a name's kind and number: null for a name of neither.
QJsonValue kindValue(const QString &name);
QJsonValue numberValue(const QString &name);
QString jsonText(const QJsonValue &value);

[[noreturn]] void refuse(Place place, const QString &what);

// One row of a table read, with where it starts.
struct Row
{
    QStringList cells;
    Place place;
};

// The rows of CSV text (TSV: delimiter tab), with the delimiter its header
// uses when delimiter is null.
QVector<Row> csvRows(const QByteArray &input, QChar delimiter);
// The rows of a JSON array of objects, and of JSON lines.
QVector<Row> jsonRows(const QByteArray &input);
QVector<Row> jsonLineRows(const QByteArray &input);

} // namespace formats::detail
