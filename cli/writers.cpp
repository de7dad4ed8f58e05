/*
 * Turns an object table into bytes in one of five text formats. The write function copies the
 * table into rows of four strings, then hands them to the writer of the format, which builds one
 * QString and encodes it as UTF-8. The rows keep the order of columnNames, and the writers rely on
 * it by index. The JSON writers go further and derive a kind and a number from the name.
 */
#include "cli/formatparts.h"

#include "table/intconv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace formats {

namespace detail {

// The order has to match the cells that entries gathers, since headings and cells are paired by
// position alone. The list is built on the first call and shared afterwards.
const QStringList &columnNames()
{
    static const QStringList names = { QStringLiteral("name"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("r") };
    return names;
}

// A name that kindOf does not recognise gives null, so the object still appears in the JSON with
// its key present.
QJsonValue kindValue(const QString &name)
{
    const std::optional<Kind> kind = kindOf(name);
    if (!kind)
        return QJsonValue::Null;
    return *kind == Kind::Rock ? QStringLiteral("rock") : QStringLiteral("e-cube");
}

// The number is what follows from the name once its kind is known. An unknown kind and a number
// text that does not parse both end as null.
QJsonValue numberValue(const QString &name)
{
    const std::optional<Kind> kind = kindOf(name);
    if (!kind)
        return QJsonValue::Null;
    const auto number = parseInteger(numberText(*kind, name));
    return number ? QJsonValue(*number) : QJsonValue(QJsonValue::Null);
}

QString jsonText(const QJsonValue &value)
{
    if (value.isNull())
        return QStringLiteral("null");
    // A JSON document holds an array or an object at its top, not a bare value. The value is
    // wrapped in an array and the brackets are cut off again: a becomes ["a"], and then "a" with
    // its quotes and escapes in place.
    const QByteArray array = QJsonDocument(QJsonArray{ value }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace detail

using namespace detail;

namespace {

// The cells are copied as text, unparsed, so a cell that is no integer still reaches the output.
QVector<QStringList> entries(const ObjectTable &table)
{
    QVector<QStringList> rows;
    table.forEachEntry([&](int row, const QString &name) {
        rows.append({ name, table.cell(ObjectTable::X, row), table.cell(ObjectTable::Y, row),
                      table.cell(ObjectTable::R, row) });
    });
    return rows;
}

QByteArray text(const QVector<QStringList> &rows)
{
    // Widths start from the headings, so an empty table still prints an aligned heading line. They
    // count UTF-16 units, not the columns a terminal uses.
    QVector<qsizetype> widths;
    for (const QString &title : columnNames())
        widths.append(title.size());
    for (const QStringList &row : rows)
        for (int i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], row[i].size());
    // The name to the left, the numbers to the right of their columns.
    const auto line = [&](const QStringList &cells) {
        QString out = cells[0].leftJustified(widths[0]);
        for (int i = 1; i < cells.size(); ++i)
            out += QStringLiteral("  ") + cells[i].rightJustified(widths[i]);
        return out + QLatin1Char('\n');
    };
    QString out = line(columnNames());
    for (const QStringList &row : rows)
        out += line(row);
    return out.toUtf8();
}

// Quotes a field only when it holds the delimiter, a quote or a line break, and doubles the quotes
// inside: a"b becomes "a""b". With ';' as the delimiter, a field holding a comma stays bare.
QString csvField(const QString &field, QChar delimiter)
{
    if (!field.contains(delimiter) && !field.contains(QLatin1Char('"')) && !field.contains(QLatin1Char('\r'))
        && !field.contains(QLatin1Char('\n')))
        return field;
    QString quoted = field;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Lines end in \n, as the tools of a shell pipeline expect.
QByteArray csv(const QVector<QStringList> &rows, QChar delimiter)
{
    QString out = columnNames().join(delimiter) + QLatin1Char('\n');
    for (const QStringList &row : rows) {
        QStringList fields;
        for (const QString &cell : row)
            fields << csvField(cell, delimiter);
        out += fields.join(delimiter) + QLatin1Char('\n');
    }
    return out.toUtf8();
}

// A cell as a JSON number where it reads as one, as text otherwise.
QString jsonCell(const QString &cell)
{
    // The number must print back as the very same text. A cell "007" would come back as "7", so it
    // is written as the string "007" and nothing of it is lost.
    const auto value = parseInteger(cell);
    return value && QString::number(*value) == cell ? cell : jsonString(cell);
}



QString jsonObject(const QStringList &row)
{
    const QString &name = row[0];
    // All six values go into one arg call, which fills the places in a single pass. Chained calls
    // would also replace a "%2" that happened to stand in an object's name.
    return QStringLiteral("{\"name\": %1, \"kind\": %2, \"number\": %3, \"x\": %4, \"y\": %5, \"r\": %6}")
            .arg(jsonString(name), jsonText(kindValue(name)), jsonText(numberValue(name)), jsonCell(row[1]),
                 jsonCell(row[2]), jsonCell(row[3]));
}

QByteArray json(const QVector<QStringList> &rows)
{
    QString out = QStringLiteral("[");
    // The comma goes before each object but the first, so none trails the last one. Without rows
    // the result is "[]" and a line end.
    for (int i = 0; i < rows.size(); ++i)
        out += QString(i ? QStringLiteral(",\n  ") : QStringLiteral("\n  ")) + jsonObject(rows[i]);
    out += rows.isEmpty() ? QStringLiteral("]\n") : QStringLiteral("\n]\n");
    return out.toUtf8();
}

// There is no enclosing array, so an empty table gives empty output.
QByteArray jsonLines(const QVector<QStringList> &rows)
{
    QString out;
    for (const QStringList &row : rows)
        out += jsonObject(row) + QLatin1Char('\n');
    return out.toUtf8();
}

QString tsvField(QString field)
{
    // Backslashes come first. Done later, this step would double the backslash that the
    // replacement of a tab had just added, and a tab could no longer be told from a backslash
    // followed by a t.
    field.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    field.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    field.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    field.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return field;
}

QByteArray tsv(const QVector<QStringList> &rows)
{
    QString out = columnNames().join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (const QStringList &row : rows) {
        QStringList fields;
        for (const QString &cell : row)
            fields << tsvField(cell);
        out += fields.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return out.toUtf8();
}

} // namespace

QString jsonString(const QString &text)
{
    return jsonText(QJsonValue(text));
}

QByteArray write(const ObjectTable &table, Format format, QChar delimiter)
{
    const QVector<QStringList> rows = entries(table);
    switch (format) {
    case Format::Csv:
        return csv(rows, delimiter);
    case Format::Tsv:
        return tsv(rows);
    case Format::Json:
        return json(rows);
    case Format::JsonLines:
        return jsonLines(rows);
    // Text leaves the switch for the return below, which also gives the function a result for a
    // value outside the enumeration.
    case Format::Text:
        break;
    }
    return text(rows);
}

} // namespace formats
